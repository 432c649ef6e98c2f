// Entry of the transfer tool: with no keyword there is nothing to do.
int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '\0') return 0;
  return 0;
}

// The streaming MD5 interface (RFC 1321) of the disk unit: start a digest, append bytes in
// as many pieces as wanted, finish into the 16 digest bytes.
//
// The state is a plain record the caller holds by value (on the stack, in an object): it owns
// no memory and no handle, so a digest that is never finished leaks nothing, and copying the
// record part-way forks the computation. Its content is private to these three calls.
#pragma once

// One byte of input or digest.
typedef unsigned char md5_byte_t;

// The state of a digest in progress.
struct md5_state_s {
  alignas(8) unsigned char opaque[128];  // private to md5_init, md5_append and md5_finish
};
// The state's usual name.
typedef md5_state_s md5_state_t;

// Starts a new digest; also restarts a finished or half-used state.
void md5_init(md5_state_t* pms);

// Appends `nbytes` bytes to the digest. A count of 0 or less appends nothing.
void md5_append(md5_state_t* pms, const md5_byte_t* data, int nbytes);

// Writes the 16 digest bytes, in digest order. The state must be started again with md5_init
// before further use.
void md5_finish(md5_state_t* pms, md5_byte_t digest[16]);

// MD5 on OpenSSL's libcrypto. Its MD5_CTX is a plain structure, so it lives inside our state
// record; the low-level calls are deprecated in OpenSSL 3 in favour of EVP, whose context is a
// heap object that an unfinished digest would leak.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "library/disk/Md5.h"

#include <openssl/md5.h>

#include <new>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<MD5_CTX>);
static_assert(sizeof(MD5_CTX) <= sizeof(md5_state_s::opaque));
static_assert(alignof(MD5_CTX) <= alignof(md5_state_s));

MD5_CTX* Context(md5_state_t* pms) {
  return std::launder(reinterpret_cast<MD5_CTX*>(pms->opaque));
}

}  // namespace

void md5_init(md5_state_t* pms) {
  if (pms == nullptr) return;
  MD5_Init(new (pms->opaque) MD5_CTX);
}

void md5_append(md5_state_t* pms, const md5_byte_t* data, int nbytes) {
  if (pms == nullptr || data == nullptr || nbytes <= 0) return;
  MD5_Update(Context(pms), data, static_cast<std::size_t>(nbytes));
}

void md5_finish(md5_state_t* pms, md5_byte_t digest[16]) {
  if (pms == nullptr || digest == nullptr) return;
  MD5_Final(digest, Context(pms));
}

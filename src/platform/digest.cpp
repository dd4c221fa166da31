/*
 * Computes MD5 digests and HMAC-SHA-256 through OpenSSL. Both MD5 functions finish by passing the
 * raw digest through ToHex, while HmacSha256 hands back its raw bytes. A failed library call gives
 * an empty string, which no successful digest can equal.
 */
#include "platform/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <memory>

namespace vc::platform {

std::string ToHex(std::string_view aBytes) {
  static const char digits[] = "0123456789abcdef";
  std::string r;
  r.reserve(aBytes.size() * 2);
  // The unsigned type keeps bytes from 0x80 up non-negative, so both indexes stay within 0 to 15;
  // byte 0xAF gives "af".
  for (unsigned char c : aBytes) {
    r += digits[c >> 4];
    r += digits[c & 15];
  }
  return r;
}

namespace {

struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::string Md5Hex(std::string_view aBytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(aBytes.data(), aBytes.size(), md, &len, EVP_md5(), nullptr) != 1) return {};
  return ToHex(std::string_view(reinterpret_cast<const char*>(md), len));
}

std::string Md5HexOfFile(const std::string& aPath) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(aPath.c_str(), "rbe"), &std::fclose);
  if (!f) return {};
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
  char buf[65536];
  size_t n;
  // Blocks of at most 64 KiB keep memory use independent of the file size. An empty file skips the
  // loop and yields the digest of zero bytes.
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
    if (EVP_DigestUpdate(ctx.get(), buf, n) != 1) return {};
  // fread returns 0 both at the end of the file and on an error; without this test the digest of a
  // partly read file would be returned.
  if (std::ferror(f.get())) return {};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return {};
  return ToHex(std::string_view(reinterpret_cast<const char*>(md), len));
}

std::string HmacSha256(std::string_view aKey, std::string_view aMessage) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (HMAC(EVP_sha256(), aKey.data(), static_cast<int>(aKey.size()),
           reinterpret_cast<const unsigned char*>(aMessage.data()), aMessage.size(), md, &len) == nullptr)
    return {};
  return std::string(reinterpret_cast<const char*>(md), len);
}

}  // namespace vc::platform

#pragma once
// A "Data" payload compiled into the program by vc_add_inline_resource()
// (cmake/VcHelpers.cmake). A consumer declares the payload it uses:
//
//   extern const vc::TInlinePayload riOmpl;
//   resource.LoadFromPayload(riOmpl.Data, riOmpl.Size);

#include <cstddef>

namespace vc {

struct TInlinePayload {
  const unsigned char* Data;
  std::size_t Size;
};

}  // namespace vc

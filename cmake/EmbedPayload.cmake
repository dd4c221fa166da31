# cmake -DIN=<payload> -DOUT=<file.cpp> -DSYMBOL=<name> -P EmbedPayload.cmake
# Writes a C++ source that defines `const vc::TInlinePayload <name>` holding
# the payload's bytes.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0")
endif()
file(WRITE "${OUT}.tmp"
"// Generated from ${IN}; do not edit.
#include \"runtime/qmc_inline_payloads.h\"

namespace {
const unsigned char kBytes[] = {
${bytes}
};
}  // namespace

namespace vc {
extern const TInlinePayload ${SYMBOL};
const TInlinePayload ${SYMBOL} = {kBytes, ${size}};
}  // namespace vc
")
file(RENAME "${OUT}.tmp" "${OUT}")

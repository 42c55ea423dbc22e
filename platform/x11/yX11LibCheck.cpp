// The rows' types must be the ones the X headers declare.
#include <X11/Xlibint.h>

#include <type_traits>

#include "platform/x11/yX11Lib.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#define YX11_CHECK_ROW(ret, name, params) \
    static_assert(std::is_same_v<decltype(yX11::name), decltype(&::name)>, #name);
YX11_X11_TABLE(YX11_CHECK_ROW)
YX11_XEXT_TABLE(YX11_CHECK_ROW)
YX11_XF86VM_TABLE(YX11_CHECK_ROW)
#undef YX11_CHECK_ROW
#pragma GCC diagnostic pop

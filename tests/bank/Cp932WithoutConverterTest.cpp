// The codec when the C library can convert from code page 932 but not to it. A program of its
// own, since the codec asks the converters once per process.
#include "Cp932.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

int g_opened = 0, g_closed = 0;

} // namespace

// The C library's converters, except that the one to code page 932 cannot be opened.
extern "C" iconv_t iconv_open(const char* to, const char* from) {
    if (std::strcmp(to, "CP932") == 0) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    const iconv_t cd = real(to, from);
    g_opened += cd != reinterpret_cast<iconv_t>(-1);
    return cd;
}

extern "C" int iconv_close(iconv_t cd) {
    using Close = int (*)(iconv_t);
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "iconv_close"));
    ++g_closed;
    return real(cd);
}

namespace {

TEST(Cp932WithoutConverter, KnowsOnlyAsciiAndClosesWhatItOpened) {
    std::size_t length = 0;
    EXPECT_EQ(cp932::Decode("\x82\xA0", 0, length), cp932::kInvalid);
    EXPECT_EQ(cp932::Decode("A", 0, length), U'A');
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(g_closed, g_opened);
}

} // namespace

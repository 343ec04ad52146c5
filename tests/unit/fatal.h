// Runs code that must end the program with a fatal report, in a child
// process, and hands back exactly what it printed on standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

template <class Body> std::string fatal_output(Body body) {
    char path[] = "/tmp/kivfatal.XXXXXX";
    int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
    EXPECT_EXIT(
        {
            if (!std::freopen(path, "w", stdout))
                std::_Exit(3);
            body();
            std::fputs("returned\n", stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
    std::ifstream in(path, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    return out;
}

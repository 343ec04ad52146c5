// A fresh temporary directory per test, made the current directory while the
// test runs and removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Gives each test that derives from it an empty working directory, so relative names passed to
// write_file and read_file land there. SetUp remembers the previous directory for TearDown to
// restore.
class TestDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/kivtest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Step out first, so the process's working directory isn't the one being deleted.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    static void write_file(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
    std::filesystem::path old_;
};

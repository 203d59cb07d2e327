#pragma once

#include "server/discovery/P3P_Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// A test whose data files (settings, cache, rules) live in a fresh temporary directory, which
// stands in for the module directory.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { SetModuleDirectory(m_dir.Dir()); }

    TempDir m_dir;
};

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ZavrekTest {

// Registers project types before the first test of the process. The model factory files the project types
// once per process, at its first use: a type registered by a later test would be missing from its tables,
// and which of two types that share an extension owns it would depend on the order of the suites.
class ProjectTypeRegistration : public ::testing::Environment
{
public:
    explicit ProjectTypeRegistration(std::function<void()> registration)
        : m_registration(std::move(registration))
    {
    }

    void SetUp() override { m_registration(); }

    // To be called while the test binary's statics are made, so that the registration runs before any test.
    static bool add(std::function<void()> registration)
    {
        ::testing::AddGlobalTestEnvironment(new ProjectTypeRegistration(std::move(registration)));
        return true;
    }

private:
    std::function<void()> m_registration;
};

} // namespace ZavrekTest

#pragma once

// A deadline only a hang reaches, however busy the machine: a test waiting for a condition gives up only
// after it.
namespace TestDeadline
{
constexpr int hangMs = 60000;
}

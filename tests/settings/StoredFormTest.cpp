/*
 * Checks the conversion between a float and its stored decimal text in both directions, and that a
 * value survives going out and back exactly.
 */
#include "settings/StoredForm.h"

#include <gtest/gtest.h>

namespace ravolk {
namespace {

// Trailing zeros are dropped, and negative zero loses its sign.
TEST(StoredForm, SingleIsWrittenAsShortDecimalText) {
  const std::pair<float, const char*> cases[] = {
      {1200, "1200"}, {1234.5f, "1234.5"}, {100, "100"}, {-30, "-30"},
      {0, "0"},       {-0.0f, "0"},        {0.25f, "0.25"}, {5000, "5000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(Single_ToStored(value), text) << value;
}

// The whole text must be one finite number with a point as decimal sign; blanks around it and a
// single plus are accepted, so "+7" gives 7 but "+-1" gives nothing.
TEST(StoredForm, SingleParsing) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"1200", 1200.f}, {"1234.5", 1234.5f}, {"-30", -30.f}, {" 42 ", 42.f},
      {"+7", 7.f},      {"1e3", 1000.f},     {"abc", std::nullopt}, {"", std::nullopt},
      {"12px", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1,5", std::nullopt},  {"--1", std::nullopt}, {"+-1", std::nullopt}};
  for (const auto& [text, value] : cases) EXPECT_EQ(Single_FromStored(text), value) << text;
}

TEST(StoredForm, SingleSurvivesTheRoundTrip) {
  for (float value : {1234.5f, 1e-3f, 16777215.f, 333.333f, -12345.67f})
    EXPECT_EQ(Single_FromStored(Single_ToStored(value)), value) << value;
}

}  // namespace
}  // namespace ravolk

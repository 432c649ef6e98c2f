// Text forms of rectangles and points, and the integer reader under the blank-separated forms.
#include <gtest/gtest.h>

#include <climits>

#include "library/text/Bo_chn1.h"

namespace {

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TEST(ValueFormsRect, BlankFormIsTopLeftBottomRight) {
  EXPECT_EQ(TRect2AnsiString(TRect(10, 20, 50, 60)), "20 10 60 50");
  EXPECT_TRUE(SameRect(AnsiString2TRect("20 10 60 50"), TRect(10, 20, 50, 60)));
}

TEST(ValueFormsRect, BlankFormRoundTripsExtremes) {
  const TRect cases[] = {{0, 0, 0, 0}, {-5, -7, 3, 4}, {INT_MIN, INT_MAX, INT_MAX, INT_MIN}};
  for (const TRect& r : cases) {
    const AnsiString text = TRect2AnsiString(r);
    EXPECT_TRUE(SameRect(AnsiString2TRect(text), r)) << text;
  }
}

TEST(ValueFormsRect, BlankFormRepeatsOrZeroesMissingNumbers) {
  // Without a blank the text stays as it is, so the same number is read again.
  EXPECT_TRUE(SameRect(AnsiString2TRect("7"), TRect(7, 7, 7, 7)));
  // Top 1, Left 2, then "3" is read for Bottom and again for Right.
  EXPECT_TRUE(SameRect(AnsiString2TRect("1 2 3"), TRect(2, 1, 3, 3)));
  EXPECT_TRUE(SameRect(AnsiString2TRect(""), TRect(0, 0, 0, 0)));
}

TEST(ValueFormsPoint, BlankFormIsXThenY) {
  EXPECT_EQ(TPoint2AnsiString(TPoint(-3, 42)), "-3 42");
  const TPoint p = AnsiString2TPoint("-3 42");
  EXPECT_EQ(p.x, -3);
  EXPECT_EQ(p.y, 42);
  const TPoint single = AnsiString2TPoint("9");
  EXPECT_EQ(single.x, 9);
  EXPECT_EQ(single.y, 9);
}

TEST(ValueFormsRect, SeparatorFormIsTerminatedList) {
  EXPECT_EQ(RectToString(TRect(10, 20, 50, 60), ";"), "10;20;50;60;");
  EXPECT_EQ(RectToString(TRect(-1, 0, 1, 2), ", "), "-1, 0, 1, 2, ");
  EXPECT_TRUE(SameRect(StringToRect("10;20;50;60;", ";"), TRect(10, 20, 50, 60)));
  EXPECT_TRUE(SameRect(StringToRect("-1, 0, 1, 2, ", ", "), TRect(-1, 0, 1, 2)));
  // The final separator may be missing: the last element runs to the end.
  EXPECT_TRUE(SameRect(StringToRect("1;2;3;4", ";"), TRect(1, 2, 3, 4)));
}

TEST(ValueFormsRect, SeparatorFormRejectsMissingOrBadNumbers) {
  EXPECT_THROW(StringToRect("1;2;3;", ";"), EConvertError);
  EXPECT_THROW(StringToRect("1;2;x;4;", ";"), EConvertError);
  EXPECT_THROW(StringToRect("1;;3;4;", ";"), EConvertError);
  EXPECT_THROW(StringToRect("", ";"), EConvertError);
  EXPECT_THROW(StringToRect("1;2;3;99999999999;", ";"), EConvertError);
}

TEST(ValueFormsRectf, FloatFormRoundTrips) {
  const TRectf r(0.5f, 1.0f, 2.25f, -3.75f);
  const AnsiString text = RectToString(r, ";");
  EXPECT_EQ(text, "0.5;1;2.25;-3.75;");
  const TRectf back = StringToRectf(text, ";");
  EXPECT_EQ(back.left, 0.5f);
  EXPECT_EQ(back.top, 1.0f);
  EXPECT_EQ(back.right, 2.25f);
  EXPECT_EQ(back.bottom, -3.75f);
  // Values without a short decimal form come back bit for bit.
  const TRectf odd(0.1f, 1e-7f, 3.4e38f, 16777217.0f);
  const TRectf oddBack = StringToRectf(RectToString(odd, "|"), "|");
  EXPECT_EQ(oddBack.left, odd.left);
  EXPECT_EQ(oddBack.top, odd.top);
  EXPECT_EQ(oddBack.right, odd.right);
  EXPECT_EQ(oddBack.bottom, odd.bottom);
  EXPECT_EQ(oddBack, odd);
  EXPECT_NE(StringToRectf(RectToString(r, "|"), "|"), odd);
}

TEST(ValueFormsRectf, FloatReaderAcceptsCommaAndMissingElements) {
  const TRectf r = StringToRectf("1,5;2;", ";");
  EXPECT_EQ(r.left, 1.5f);
  EXPECT_EQ(r.top, 2.0f);
  EXPECT_EQ(r.right, 0.0f);
  EXPECT_EQ(r.bottom, 0.0f);
  EXPECT_THROW(StringToRectf("1;2;abc;4;", ";"), EConvertError);
}

TEST(ValueFormsPoint, SeparatorForms) {
  EXPECT_EQ(PointToString(TPoint(3, -4), ";"), "3;-4;");
  EXPECT_EQ(PointToString(TPointf{1.5f, -0.25f}, "/"), "1.5/-0.25/");
  const TPointf p = StringToPointf("1.5/-0.25/", "/");
  EXPECT_EQ(p.x, 1.5f);
  EXPECT_EQ(p.y, -0.25f);
  const TPointf q = StringToPointf(PointToString(TPoint(3, -4), ";"), ";");
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, -4.0f);
  const TPointf empty = StringToPointf("", ";");
  EXPECT_EQ(empty.x, 0.0f);
  EXPECT_EQ(empty.y, 0.0f);
}

struct IntInStringCase {
  const char* text;
  int start;
  int expected;
};

TEST(ValueFormsToIntInString, ReadsTheFirstWord) {
  const IntInStringCase cases[] = {
      {"-5", 1, -5},
      {"x-5", 1, -5},
      {"3.5", 1, 0},
      {"", 1, 0},
      {"   ", 1, 0},
      {"  42 17", 1, 42},
      {"42 17", 4, 17},
      {"42 17", 0, 42},  // a start below 1 counts as 1
      {"42 17", -3, 42},
      {"42 17", 6, 0},  // past the end
      {"42 17", 5, 7},
      {"4#2", 1, 42},  // other characters are dropped
      {"abc 12345", 5, 12345},
      {"-12345678901", 1, -1234567890},  // at most 10 characters after "-"
      {"--5", 1, 5},
      {"-2147483648", 1, INT_MIN},
      {"2147483647", 1, INT_MAX},
      {"5--3", 1, 3},  // after the first "-": "-3", negated
      {"12.", 1, 0},
  };
  for (const IntInStringCase& c : cases) {
    EXPECT_EQ(ToIntInString(c.text, c.start), c.expected) << '"' << c.text << "\" at " << c.start;
  }
}

TEST(ValueFormsToIntInString, OnlyTwentyCharactersAreRead) {
  // 25 digits: only the first 20 are taken, which overflow an int.
  EXPECT_THROW(ToIntInString("1234567890123456789012345", 1), EConvertError);
  // The window ends inside the number: "          1234567890" then "123" is cut off.
  EXPECT_EQ(ToIntInString("          1234567890123", 1), 1234567890);
}

TEST(ValueFormsToIntInString, NonIntegerWordRaises) {
  EXPECT_THROW(ToIntInString("abc", 1), EConvertError);
  EXPECT_THROW(ToIntInString("5-", 1), EConvertError);
  EXPECT_THROW(ToIntInString("2147483648", 1), EConvertError);
  EXPECT_THROW(ToIntInString("-2147483649", 1), EConvertError);
  EXPECT_THROW(ToIntInString("-", 1), EConvertError);
}

}  // namespace

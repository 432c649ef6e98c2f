// INI files read with the Windows rules.
#include "platform/settings/IniFiles.h"
#include "tests/support/TestSupport.h"

namespace {

class IniFileTest : public quarvel::test::HermeticTest {
 protected:
  // Stores the file under the test root and returns its Windows path, the form TIniFile is opened
  // with.
  UnicodeString Write(const std::string& name, const std::string& content) {
    quarvel::test::WriteFile(root() + "/" + name, content);
    return quarvel::AnsiToUnicode(Win(root() + "/" + name));
  }
};

// The file mixes CRLF and LF endings, repeats a key and a section in other cases, and has lines
// without an = sign.
TEST_F(IniFileTest, WindowsRules) {
  const std::string longValue(300, 'v');
  const TIniFile ini(Write("Branding.ini",
                           "; comment\r\n"
                           "[PROJECT]\r\n"
                           "  NAME =  Foo Bar  \r\n"
                           "name=Second\r\n"
                           "Quoted=\"  spaced  \"\r\n"
                           "Inline=value ; not a comment\r\n"
                           "#Hash=kept\r\n"
                           "no separator line\r\n"
                           "Colon: value\r\n"
                           "Long=" +
                               longValue +
                               "\r\n"
                               "    Indented=own key\r\n"
                               "[ IconeProjet ]\n"
                               "Name=C:\\icons\\app.ico\n"
                               "[project]\n"
                               "Later=merged\n"
                               "[Empty]\n"));
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  // Colon is not a key, since only = separates a key from its value; Later comes from the
  // [project] section again, merged into PROJECT.
  const Case cases[] = {
      {u"project", u"name", u"Foo Bar"},  // names ignore case; values trimmed; first wins
      {u"PROJECT", u"Quoted", u"  spaced  "},
      {u"PROJECT", u"Inline", u"value ; not a comment"},
      {u"PROJECT", u"#Hash", u"kept"},
      {u"PROJECT", u"Indented", u"own key"},
      {u"PROJECT", u"Colon", u"default"},
      {u"PROJECT", u"Later", u"merged"},
      {u"iconeprojet", u"NAME", u"C:\\icons\\app.ico"},
      {u"PROJECT", u"Missing", u"default"},
      {u"Missing", u"NAME", u"default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, u"default"), c.expected)
        << quarvel::UnicodeToUtf8(c.key);
  }
  // The 300-character value is read whole.
  EXPECT_EQ(ini.ReadString(u"PROJECT", u"Long", u""), quarvel::AsciiToUnicode(longValue));
  EXPECT_TRUE(ini.SectionExists(u"empty"));
  EXPECT_FALSE(ini.SectionExists(u"none"));
  EXPECT_TRUE(ini.ValueExists(u"project", u"QUOTED"));
  TStringList keys;
  ini.ReadSection(u"Project", &keys);
  // The seven keys are NAME, Quoted, Inline, #Hash, Long, Indented and Later: the repeated name
  // counts once, and lines without = are not keys.
  EXPECT_EQ(keys.Count(), 7);
}

// A missing file is no error: every read gives its default, and no section exists.
TEST_F(IniFileTest, MissingFileGivesDefaults) {
  const TIniFile ini(AnsiString(Win(root() + "/absent.ini")));
  EXPECT_EQ(ini.ReadString(u"PROJECT", u"NAME", u"Velumo"), u"Velumo");
  EXPECT_EQ(ini.ReadInteger(u"PROJECT", u"N", 7), 7);
  EXPECT_FALSE(ini.SectionExists(u"PROJECT"));
}

// ReadInteger accepts spaces around the number and a 0x or $ hex prefix, so 0x1F gives 31 and $FF
// gives 255. Trailing text, a value beyond int range and an empty value all give the default.
TEST_F(IniFileTest, Integers) {
  const TIniFile ini(Write("n.ini",
                           "[N]\nplain=42\nneg= -7 \nhex=0x1F\ndollar=$FF\nbad=12abc\n"
                           "big=99999999999\nempty=\nbool=1\n"));
  struct Case {
    const char16_t* key;
    int expected;
  };
  const Case cases[] = {{u"plain", 42}, {u"neg", -7}, {u"hex", 31},   {u"dollar", 255},
                        {u"bad", -1},   {u"big", -1}, {u"empty", -1}, {u"missing", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadInteger(u"N", c.key, -1), c.expected) << quarvel::UnicodeToUtf8(c.key);
  }
  // ReadBool reads 1 as true; a missing key gives the default false.
  EXPECT_TRUE(ini.ReadBool(u"N", u"bool", false));
  EXPECT_FALSE(ini.ReadBool(u"N", u"plain2", false));
}

// A file with a UTF-8 byte order mark and a file in Windows-1252 read back as the same text, and
// the folder and file are found whatever the case of their names.
TEST_F(IniFileTest, EncodingAndWindowsPaths) {
  Write("Dossier/utf8.ini", "\xEF\xBB\xBF[S]\nNom=Caf\xC3\xA9\n");
  Write("Dossier/ansi.ini", "[S]\nNom=Caf\xE9\n");
  // The folder is named in another case, as Windows allows.
  const TIniFile utf8(quarvel::AnsiToUnicode(Win(root() + "/DOSSIER/UTF8.INI")));
  const TIniFile ansi(quarvel::AnsiToUnicode(Win(root() + "/dossier/ansi.ini")));
  EXPECT_EQ(utf8.ReadString(u"s", u"nom", u""), u"Café");
  EXPECT_EQ(ansi.ReadString(u"s", u"nom", u""), u"Café");
}

// Section and key names match by a case fold: dotted and dotless i stay apart from plain i, while
// Greek capitals match their lower-case forms.
TEST_F(IniFileTest, NamesFoldByTheLibraryRuleAndBadUtf8ReadsAsWindows1252) {
  const TIniFile utf8(Write("folding.ini",
                            "orphan=before any section\n"
                            "[D\xC4\xB0R]\n"  // DİR
                            "Key=dotted\n"
                            "[\xCE\xA3\xCE\xA5\xCE\xA3]\n"   // ΣΥΣ
                            "\xC3\x89t\xC3\xA9=summer\n"));  // Été
  // An encoded surrogate is no UTF-8: the file is Windows-1252 throughout.
  const TIniFile ansi(Write("surrogate.ini", "[S]\nV=\xED\xA0\x80\n"));
  struct Case {
    const TIniFile* ini;
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  const Case cases[] = {
      {&utf8, u"d\u0130r", u"KEY", u"dotted"},
      {&utf8, u"dir", u"Key", u"default"},  // İ is not I
      {&utf8, u"DIR", u"Key", u"default"},
      {&utf8, u"d\u0131r", u"Key", u"default"},  // nor ı
      {&utf8, u"\u03C3\u03C5\u03C3", u"\u00C9T\u00C9", u"summer"},
      {&utf8, u"", u"orphan", u"default"},  // keys before the first section belong to none
      {&ansi, u"s", u"v", u"\u00ED\u00A0\u20AC"},
  };
  // In the surrogate file each byte becomes one character under Windows-1252, which gives three
  // characters.
  for (const Case& c : cases) {
    EXPECT_EQ(c.ini->ReadString(c.section, c.key, u"default"), c.expected)
        << quarvel::UnicodeToUtf8(c.section) << " " << quarvel::UnicodeToUtf8(c.key);
  }
}

}  // namespace

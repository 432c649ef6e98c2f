// The registry over the settings store under $XDG_CONFIG_HOME/Quarvel/.
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

class RegistryTest : public quarvel::test::HermeticTest {};

// The first block's registry goes out of scope before the store file is checked, so the file is
// expected on disk once that object is gone; the second object then reads back what the first
// wrote.
TEST_F(RegistryTest, ValuesPersistUnderNestedKeys) {
  {
    TRegistry registry;
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    // A leading backslash makes the path absolute from the root key, and the current path is then
    // kept without it.
    ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\Velumo7.5", true));
    EXPECT_EQ(registry.CurrentPath(), u"Software\\Quarvel\\Velumo7.5");
    registry.WriteString(u"Langue", u"ES");
    registry.WriteInteger(u"Left", -12);
    registry.WriteBool(u"f", true);
    // These narrow bytes, name and value, are read back below as the Unicode "crème, brûlée", so
    // AnsiString names and values are converted both ways.
    registry.WriteString(AnsiString("Caf\xE9"), AnsiString("cr\xE8me, br\xFBl\xE9"
                                                           "e"));
    // A path without a leading backslash is relative to the open key, so this opens
    // Software\Quarvel\Velumo7.5\Fenetre.
    ASSERT_TRUE(registry.OpenKey(u"Fenetre", true));  // below the open key
    registry.WriteInteger(u"Width", 394);
  }
  EXPECT_TRUE(quarvel::test::HostExists(root() + "/home/.config/Quarvel/registry.ini"));
  TRegistry registry;
  EXPECT_FALSE(registry.OpenKey(u"\\Software\\Quarvel\\Other", false));
  // Key and value names ignore case, as in the Windows registry.
  ASSERT_TRUE(registry.OpenKey(u"software\\QUARVEL\\velumo7.5", false));
  EXPECT_EQ(registry.ReadString(u"langue"), u"ES");
  EXPECT_EQ(registry.ReadInteger(u"LEFT"), -12);
  EXPECT_TRUE(registry.ReadBool(u"f"));
  EXPECT_EQ(registry.ReadString(AnsiString("caf\xE9")), u"crème, brûlée");
  // An integer value also reads back through ReadString, as its decimal text.
  EXPECT_EQ(registry.ReadString(u"Left"), u"-12");
  EXPECT_TRUE(registry.KeyExists(u"Fenetre"));
  EXPECT_TRUE(registry.KeyExists(u"\\Software\\Quarvel"));
  EXPECT_FALSE(registry.KeyExists(u"Absent"));
  TStringList names;
  registry.GetValueNames(&names);
  // Four values were written under this key: Langue, Left, f and the narrow-named one; Width lives
  // in the subkey and is not counted.
  EXPECT_EQ(names.Count(), 4);
  registry.GetKeyNames(&names);
  // Key names come back joined by CRLF, with one after the last name too.
  EXPECT_EQ(names.Text(), u"Fenetre\r\n");
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\Velumo7.5\\Fenetre", false));
  EXPECT_EQ(registry.ReadInteger(u"Width"), 394);
}

TEST_F(RegistryTest, MissingOrMistypedValuesThrowTheReadError) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\Velumo7.5", true));
  registry.WriteString(u"Texte", u"abc");
  registry.WriteString(u"Vide", u"");
  // A missing name throws instead of giving a default, and so does text read as an integer; an
  // empty string still counts as an existing value.
  EXPECT_THROW(registry.ReadString(u"Absent"), ERegistryException);
  EXPECT_THROW(registry.ReadInteger(u"Absent"), ERegistryException);
  EXPECT_THROW(registry.ReadBool(u"Absent"), ERegistryException);
  EXPECT_THROW(registry.ReadInteger(u"Texte"), ERegistryException);
  EXPECT_FALSE(registry.ValueExists(u"Absent"));
  EXPECT_TRUE(registry.ValueExists(u"vide"));
  EXPECT_EQ(registry.ReadString(u"Vide"), u"");
  EXPECT_TRUE(registry.DeleteValue(u"TEXTE"));
  EXPECT_FALSE(registry.ValueExists(u"Texte"));
  registry.CloseKey();
  // Once CloseKey has run no key is current, so even an existing value cannot be read.
  EXPECT_THROW(registry.ReadString(u"Vide"), ERegistryException);  // no key open
}

TEST_F(RegistryTest, ReadOnlyKeysAndDeletedKeys) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\A\\B", true));
  registry.WriteInteger(u"x", 1);
  ASSERT_TRUE(registry.OpenKeyReadOnly(u"\\Software\\Quarvel\\A\\B"));
  EXPECT_EQ(registry.ReadInteger(u"x"), 1);
  // A key opened read-only refuses writes by throwing, even though the same key was just written
  // through OpenKey.
  EXPECT_THROW(registry.WriteInteger(u"x", 2), ERegistryException);
  registry.CloseKey();
  // Deleting A also removes its subkey B, as the two checks after it show.
  EXPECT_TRUE(registry.DeleteKey(u"\\Software\\Quarvel\\A"));
  EXPECT_FALSE(registry.KeyExists(u"\\Software\\Quarvel\\A\\B"));
  EXPECT_FALSE(registry.OpenKey(u"\\Software\\Quarvel\\A\\B", false));
}

TEST_F(RegistryTest, AnUnwritableStoreMakesWritesThrow) {
  // A plain file sits where the store's folder should be. OpenKey with create still succeeds, and
  // only the write, which must save the store, throws.
  quarvel::test::WriteFile(root() + "/home/.config/Quarvel", "a file, not a folder");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\Software\\Quarvel\\Velumo7.5", true));
  EXPECT_THROW(registry.WriteString(u"Langue", u"EN"), ERegistryException);
}

}  // namespace

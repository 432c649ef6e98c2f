// Mail addresses: the form check and the cleaning of what users type.
#include <gtest/gtest.h>

#include "library/text/Bo_chn1.h"

namespace {

// Converts UTF-8 literals to `AnsiString`, so accented test text compares in the same encoding as
// the library's results.
AnsiString W(const char* utf8) {
  return quarvel::Utf8ToAnsi(utf8);
}

// A valid address has exactly one "@", a local part without blanks, and a domain with an inner
// dot. A flag of "o" rejects even a well-formed address, while "O" and "n" do not.
TEST(NamesMailCheck, FormOfAnAddress) {
  struct Case {
    const char* mail;
    const char* flag;
    bool ok;
  };
  for (const Case& c :
       {Case{"jean.dupont@orange.fr", "", true}, Case{"jean.du pont@orange.fr", "", false},
        Case{"a@b.c", "", true}, Case{"jean@mail.orange.fr", "", true}, Case{"", "", false},
        Case{"@orange.fr", "", false}, Case{"jean.dupont@orange", "", false},
        Case{"jean@orange", "", false}, Case{"jean@.fr", "", false},
        Case{"jean@orange.", "", false}, Case{"jean@@orange.fr", "", false},
        Case{"je@an@orange.fr", "", false}, Case{"jean.orange.fr", "", false},
        Case{"jean@orange.fr", "o", false}, Case{"jean@orange.fr", "O", true},
        Case{"jean@orange.fr", "n", true}}) {
    EXPECT_EQ(EMailOk(c.mail, c.flag), c.ok) << c.mail << " / " << c.flag;
  }
}

TEST(NamesMailCleaning, TypedAddresses) {
  struct Case {
    const char* typed;
    const char* cleaned;
  };
  // The cases show prompt text containing "e-mail" being cleared. "%40", "à" or a lone blank
  // becomes "@", and repeated "@" collapse. ";" and "," become dots, punctuation next to "@" is
  // removed, and an address in brackets is extracted. A listed provider domain one edit away is
  // corrected and its ending may be replaced, but a domain two edits away, or one that differs in
  // its first letter, is kept. One domain is cut off, leaving "jean@".
  for (const Case& c : {
           Case{"Entrer votre e-mail", ""},
           Case{"e-mail", ""},
           Case{" E-Mail ", ""},
           Case{"e-mail@quarvel.fr", ""},
           Case{"jean%40orange.fr", "jean@orange.fr"},
           Case{"jeanàorange.fr", "jean@orange.fr"},
           Case{"jean orange.fr", "jean@orange.fr"},
           Case{"  jean orange.fr  ", "jean@orange.fr"},
           Case{"jean@@@orange.fr", "jean@orange.fr"},
           Case{"jean @ orange . fr", "jean@orange.fr"},
           Case{"jean@orange;fr", "jean@orange.fr"},
           Case{"jean@orange,fr", "jean@orange.fr"},
           Case{"jean.@orange.fr", "jean@orange.fr"},
           Case{"jean@.orange.fr", "jean@orange.fr"},
           Case{"jean@-orange.fr", "jean@orange.fr"},
           Case{"(jean)!@orange.fr", "jean@orange.fr"},
           Case{"Jean Dupont [jean.dupont@free.fr]", "jean.dupont@free.fr"},
           Case{"Jean Dupont <jean.dupont@free.fr>", "jean.dupont@free.fr"},
           Case{"jean@gmail", "jean@gmail.com"},
           Case{"jean@wanadoo.com", "jean@wanadoo.fr"},
           Case{"jean@Orange.com", "jean@orange.fr"},
           Case{"jean@laposte.fr", "jean@laposte.net"},
           Case{"jean@gmial.com", "jean@gmail.com"},     // swapped letters
           Case{"jean@gmal.com", "jean@gmail.com"},      // letter missing
           Case{"jean@hotmaill.fr", "jean@hotmail.fr"},  // letter doubled
           Case{"jean@orangr.fr", "jean@orange.fr"},     // wrong letter
           Case{"jean@hotmail.co", "jean@hotmail.com"},
           Case{"jean@ymail.com", "jean@ymail.com"},  // a real domain, first letter differs
           Case{"jean@mail.com", "jean@mail.com"},
           Case{"jean@gmx.de", "jean@gmx.de"},  // two edits away
           Case{"jean@univ-lyon.fr", "jean@univ-lyon.fr"},
           Case{"jean@Gmail.com", "jean@Gmail.com"},  // listed, whatever the case
           Case{"jean@quarvel.fr", "jean@"},
           Case{"", ""},
       }) {
    EXPECT_EQ(ArrangeMail(W(c.typed)), W(c.cleaned)) << c.typed;
  }
}

// Several corrections combine (for example "%40" plus a misspelt domain), and each result must
// pass `EMailOk`.
TEST(NamesMailCleaning, CleanedAddressesPassTheCheck) {
  for (const char* typed :
       {"jean orange.fr", "jean%40gmial.com", "Jean <jean@free.fr>", "jean@gmail"}) {
    EXPECT_TRUE(EMailOk(ArrangeMail(typed), "")) << typed;
  }
}

}  // namespace

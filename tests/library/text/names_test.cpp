// Names, places, countries, date wordings and descendant numbering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/text/Bo_chn1.h"

namespace {

// Converts UTF-8 literals to `AnsiString`, matching the encoding of the library's results.
AnsiString W(const char* utf8) {
  return quarvel::Utf8ToAnsi(utf8);
}

// Names and addresses are upper-cased, accents are dropped, separators become single blanks and
// outer blanks are trimmed. Any spelling of France gives an empty country. A trailing "." becomes
// a blank that is not trimmed, so "France." is no longer recognised.
TEST(NamesCleaning, DocumentedExamples) {
  EXPECT_EQ(ArrangeNom("  jean-marie  o'neil "), "JEAN MARIE O NEIL");
  EXPECT_EQ(ArrangeAdresse(W("12, rue de l'Église")), "12 RUE DE L EGLISE");
  EXPECT_EQ(ArrangePays("France"), "");
  EXPECT_EQ(ArrangePays("fr"), "");
  EXPECT_EQ(ArrangePays(" F "), "");
  EXPECT_EQ(ArrangePays("Belgique"), "BELGIQUE");
  EXPECT_EQ(ArrangePays("Belgique."), "BELGIQUE ");  // the removed "." leaves a blank
  EXPECT_EQ(ArrangePays("France."), "FRANCE ");
  EXPECT_EQ(ArrangeNom(""), "");
}

TEST(NamesCleaning, EveryFieldSeparatorBecomesABlank) {
  const AnsiString separators = W(".,?;:/!*&~#'{([-|`\\_^])}°\"%@+=$£¨µ§<>");
  // The size check confirms that each separator converted to one byte, so the loop tests every
  // separator on its own; a doubled separator still yields one blank.
  ASSERT_EQ(separators.size(), 37u);
  for (const char separator : separators) {
    EXPECT_EQ(ArrangeNom(AnsiString("a") + separator + "b"), "A B") << separator;
    EXPECT_EQ(ArrangeNom(AnsiString("a") + separator + separator + "b"), "A B") << separator;
  }
  // Other high bytes are letters or symbols kept as upper case.
  EXPECT_EQ(ArrangeNom(W("ÿvette œuf ñ ß ¤ ¶")), W("YVETTE ŒUF N ß ¤ ¶"));
}

// A first word "Le" or "Les", in any case, contracts to " au" or " aux"; anything else, including
// "Lens" and empty text, gets " à ". The two-argument form overwrites the link and strips the
// article from the place.
TEST(NamesPlaces, LinkingWordBeforeThePlace) {
  EXPECT_EQ(ArrangePourLiaisonLieu("Le Mans"), " au Mans");
  EXPECT_EQ(ArrangePourLiaisonLieu("Les Sables"), " aux Sables");
  EXPECT_EQ(ArrangePourLiaisonLieu("Paris"), W(" à Paris"));
  EXPECT_EQ(ArrangePourLiaisonLieu("LE PUY"), " au PUY");
  EXPECT_EQ(ArrangePourLiaisonLieu("les Ulis"), " aux Ulis");
  EXPECT_EQ(ArrangePourLiaisonLieu("Lens"), W(" à Lens"));
  EXPECT_EQ(ArrangePourLiaisonLieu(""), W(" à "));
  AnsiString link = "unchanged?";
  AnsiString place = "Le Havre";
  ArrangePourLiaisonLieu(link, place);
  EXPECT_EQ(link, " au");
  EXPECT_EQ(place, " Havre");
}

TEST(NamesSmallHelpers, GenderAndChoice) {
  EXPECT_EQ(AjouteFeminin(true), "e");
  EXPECT_EQ(AjouteFeminin(false), "");
  EXPECT_EQ(RetChnMF(true, "il", "elle"), "il");
  EXPECT_EQ(RetChnMF(false, "il", "elle"), "elle");
}

TEST(NamesNumbering, ReferenceMarkInBase26Letters) {
  // Base 26 with A as 0 and Z as 25, so leading A's never appear: 26 is "BA", 676 (26 squared) is
  // "BAA", and a negative number gives empty text.
  const std::pair<long, const char*> cases[] = {
      {0, "A"},    {1, "B"},     {25, "Z"},    {26, "BA"},   {27, "BB"}, {51, "BZ"},
      {675, "ZZ"}, {676, "BAA"}, {701, "BAZ"}, {702, "BBA"}, {-1, ""}};
  for (const auto& [n, mark] : cases)
    EXPECT_EQ(CalculRenvoiNo(n), mark) << n;
}

TEST(NamesNumbering, PelissierAbovilleConversion) {
  struct Case {
    const char* number;
    bool whole;
    const char* expected;
  };
  // With `whole` false, only the part after the first "-" is converted, and text without "-" is
  // left alone. Letters become dot-separated numbers (B.C to 2.3) in either case, and digits
  // become letters.
  for (const Case& c :
       {Case{"12-B.C", false, "12-2.3"}, Case{"12-23", false, "12-BC"},
        Case{"12-b.c", false, "12-2.3"}, Case{"12-Z", false, "12-26"},
        Case{"1203", false, "1203"},  // no "-": left alone
        Case{"B.C", true, "2.3"}, Case{"230", true, "BC"}, Case{"1-2-3", false, "1-BC"},
        Case{"7-", false, "7-"}, Case{"", true, ""}}) {
    char buffer[32];
    std::strcpy(buffer, c.number);
    EXPECT_EQ(ConversionPelissierAboville(buffer, c.whole), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.number;
  }
  EXPECT_EQ(ConversionPelissierAboville(nullptr, true), nullptr);
}

// ">", "<", "~" and "ca" (trimmed, any case) give "après", "avant" and "vers". A full date adds
// "le", and no qualifier gives "en" or "le". Any other qualifier appears in parentheses only when
// `show` is true.
TEST(NamesDates, PrefixeActeByQualifierAndColumn) {
  struct Case {
    const char* qualifier;
    bool partial;
    bool show;
    const char* expected;
  };
  for (const Case& c : {Case{">", true, false, "après "}, Case{">", false, false, "après le "},
                        Case{" < ", true, false, "avant "}, Case{"<", false, false, "avant le "},
                        Case{"~", true, false, "vers "}, Case{"~", false, false, "vers le "},
                        Case{"ca", true, false, "vers "}, Case{"Ca", false, false, "vers le "},
                        Case{"", true, true, "en "}, Case{"", false, true, "le "},
                        Case{"calc", false, true, "le (calc) "}, Case{"calc", false, false, "le "},
                        Case{"est", true, true, "en (est) "}}) {
    EXPECT_EQ(PrefixeActe(c.qualifier, c.partial, c.show), W(c.expected))
        << c.qualifier << c.partial << c.show;
  }
}

// Each of the seven low bits adds one word followed by a blank; 127 sets all seven, and bit 128
// adds nothing.
TEST(NamesDates, PreciseDateJoinsWordsInFlagOrder) {
  EXPECT_EQ(PreciseDate(0), "");
  EXPECT_EQ(PreciseDate(4 | 64), W("environ peut-être "));
  EXPECT_EQ(PreciseDate(127), W("avant après vers le environ en peut-être "));
  EXPECT_EQ(PreciseDate(128), "");
}

// Each of these returns false or empty text, and splitting into a list leaves its one line
// untouched.
TEST(NamesParticles, NotHandled) {
  EXPECT_FALSE(Particule("de"));
  EXPECT_FALSE(Particule(nullptr));
  EXPECT_FALSE(EstCeUneParticule("von"));
  EXPECT_EQ(TronqueAParticule("Jean de La Fontaine"), "");
  EXPECT_EQ(PasseParticule("de La Fontaine"), "");
  EXPECT_EQ(FormatageNomAvecSep("Dupont", ",", true, 1, 2), "");
  TStringList list;
  list.Add(u"ligne");
  EXPECT_EQ(AssemblerTexte(&list), "");
  EXPECT_EQ(AssemblerTexte(nullptr), "");
  DecoupageDelimiteurs("a;b", &list, ";", true);
  DecoupageDelimiteurs("a;b", nullptr, ";", true);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], u"ligne");
}

// Each part is trimmed, and empty or blank parts are skipped, before the rest are joined with " ;
// ".
TEST(NamesPlaces, PlacePartsJoinedBySemicolons) {
  EXPECT_EQ(ConstuitChnLieuPointVirgule(" Paris ", "", W("Île-de-France"), "France"),
            W("Paris ; Île-de-France ; France"));
  EXPECT_EQ(ConstuitChnLieuPointVirgule("", " ", "", ""), "");
  EXPECT_EQ(ConstuitChnLieuPointVirgule("", "", "", "Japon"), "Japon");
}

// Small words are removed and blanks collapsed and trimmed. A custom list can replace the default
// one, its entries split on the given separator.
TEST(NamesSmallWords, RemovedFromAText) {
  EXPECT_EQ(EnlevePetitsMotsANSISTRING("la maison de la plage"), "maison plage");
  EXPECT_EQ(EnlevePetitsMotsANSISTRING("  de de  dessin "), "dessin");
  EXPECT_EQ(EnlevePetitsMotsANSISTRING("RUE DU PORT", "DU;RUE", ';'), "PORT");
  EXPECT_EQ(EnlevePetitsMotsANSISTRING("RUE DU PORT", "DUX", ' ', 2), "RUE PORT");
  EXPECT_EQ(EnlevePetitsMotsANSISTRING(""), "");
}

}  // namespace

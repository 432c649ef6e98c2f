// Mail address cleaning and checking of the text unit.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "library/text/Bo_chn1.h"
#include "library/text/CharacterTables.h"
#include "library/text/TextResources.h"
#include "platform/core/TextHelpers.h"

namespace quarvel {
namespace {

constexpr int kMailDomainsResource = 1864;
constexpr int kFirstDomainCorrectionResource = 1865;
constexpr int kDomainCorrectionCount = 4;
constexpr int kMakerMailHostResource = 1869;

// Shorter domains are left alone: one edit turns too many of them into another real one.
constexpr std::size_t kShortestCorrectedDomain = 5;

AnsiString AsciiLowerCase(std::string_view text) {
  AnsiString lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsPlaceholder(const AnsiString& mail) {
  const AnsiString typed =
      AsciiLowerCase(AnsiString(quarvel::Trim(mail, quarvel::Blanks::kControlsAndSpaces)));
  return typed == "entrer votre e-mail" || typed == "e-mail" ||
         typed == "e-mail@" + AsciiLowerCase(TextResource(kMakerMailHostResource));
}

void RemoveIgnoringCase(AnsiString& text, std::string_view what) {
  if (what.empty()) return;
  const AnsiString wanted = AsciiLowerCase(what);
  for (std::size_t at = AsciiLowerCase(text).find(wanted); at != AnsiString::npos;
       at = AsciiLowerCase(text).find(wanted, at)) {
    text.erase(at, wanted.size());
  }
}

// Edit distance with insertions, deletions, substitutions and swaps of neighbours, each
// counting one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The corrected form of a domain: a listed misspelling, else the one listed domain within
// one edit that starts with the same letter; the domain itself otherwise.
AnsiString CorrectDomain(const AnsiString& domain) {
  const AnsiString lower = AsciiLowerCase(domain);
  for (int k = 0; k < kDomainCorrectionCount; ++k) {
    const AnsiString pair = TextResource(kFirstDomainCorrectionResource + k);
    if (NombreElts(pair, ' ') == 2 && lower == EltNo(1, pair, ' ')) return EltNo(2, pair, ' ');
  }
  // Blank-separated: trimming the elements changes nothing, and empty ones are never matched.
  std::vector<AnsiString> domains;
  DecomposeChaine(TextResource(kMailDomainsResource).c_str(), domains, ' ', false);
  if (std::find(domains.begin(), domains.end(), lower) != domains.end()) return domain;
  if (lower.size() < kShortestCorrectedDomain) return domain;
  AnsiString nearest;
  int candidates = 0;
  for (const AnsiString& listed : domains) {
    if (listed.empty() || listed.front() != lower.front()) continue;
    if (EditDistance(lower, listed) == 1) {
      nearest = listed;
      ++candidates;
    }
  }
  return candidates == 1 ? nearest : domain;
}

// The domain part: after the "@", up to a following ">" or the end; empty bounds without "@".
struct DomainSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool present = false;
};

DomainSpan FindDomain(const AnsiString& mail) {
  DomainSpan span;
  const std::size_t at = mail.find('@');
  if (at == AnsiString::npos) return span;
  span.present = true;
  span.begin = at + 1;
  span.end = std::min(mail.find('>', span.begin), mail.size());
  return span;
}

}  // namespace
}  // namespace quarvel

AnsiString ArrangeMail(AnsiString s) {
  AnsiString mail = s;
  // 1. "Name [address]": the address between the brackets.
  const std::size_t open = mail.find('[');
  if (open != AnsiString::npos) {
    const std::size_t close = mail.find(']', open + 1);
    if (close != AnsiString::npos) {
      const AnsiString inner = mail.substr(open + 1, close - open - 1);
      if (inner.find('@') != AnsiString::npos) mail = inner;
    }
  }
  // 2. Placeholders.
  if (quarvel::IsPlaceholder(mail)) return {};
  // 3. The "@" typed otherwise; the maker's placeholder host.
  RemplaceStringDir(mail, "\xE0", "@");
  RemplaceStringDir(mail, "%40", "@");
  quarvel::RemoveIgnoringCase(mail, quarvel::TextResource(quarvel::kMakerMailHostResource));
  // 4. "jean orange.fr": the first inner blank stands for the "@".
  mail = AnsiString(quarvel::Trim(mail, quarvel::Blanks::kControlsAndSpaces));
  if (mail.find('@') == AnsiString::npos) {
    const std::size_t blank = mail.find(' ');
    if (blank != AnsiString::npos) mail[blank] = '@';
  }
  // 5.
  mail = EnleveCar(ElimineMultiSeparateur(mail, '@'), ' ');
  // 6. Punctuation.
  for (char& c : mail) {
    if (c == ';' || c == ',' || c == '?' || c == ':') c = '.';
  }
  RemplaceStringDir(mail, "@.", "@");
  RemplaceStringDir(mail, ".@", "@");
  RemplaceStringDir(mail, "@-", "@");
  for (char& c : mail) {
    if (c != '\0' && std::strchr(quarvel::kMailPunctuation, c) != nullptr) c = ' ';
  }
  mail = EnleveCar(mail, ' ');
  // 7. Domain corrections.
  quarvel::DomainSpan domain = quarvel::FindDomain(mail);
  if (domain.present && domain.end > domain.begin) {
    const AnsiString typed = mail.substr(domain.begin, domain.end - domain.begin);
    const AnsiString corrected = quarvel::CorrectDomain(typed);
    mail.replace(domain.begin, typed.size(), corrected);
    domain.end = domain.begin + corrected.size();
  }
  // 8. A domain without suffix.
  if (domain.present && domain.end > domain.begin &&
      mail.substr(domain.begin, domain.end - domain.begin).find('.') == AnsiString::npos) {
    mail.insert(domain.end, ".com");
  }
  // 9. "Name <address>": the address between the angle brackets.
  const std::size_t less = mail.find('<');
  if (less != AnsiString::npos) {
    const std::size_t greater = mail.find('>', less + 1);
    if (greater != AnsiString::npos) mail = mail.substr(less + 1, greater - less - 1);
  }
  for (const char c : {'<', '>', ' '})
    mail = EnleveCar(mail, c);
  return mail;
}

bool EMailOk(const AnsiString& mail, const AnsiString& flag) {
  if (mail.empty() || mail.find(' ') != AnsiString::npos) return false;
  if (mail.find('.') == AnsiString::npos) return false;
  if (!flag.empty() && flag == "o") return false;
  if (std::count(mail.begin(), mail.end(), '@') != 1) return false;
  const std::size_t at = mail.find('@');
  if (at == 0) return false;
  const AnsiString domain = mail.substr(at + 1);
  return NombreElts(domain, '.') >= 2 && !EltNo(1, domain, '.').empty() &&
         !EltNo(2, domain, '.').empty();
}

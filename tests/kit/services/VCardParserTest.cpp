/*
 * Tests VCardParser::parse across vCard versions and its label helpers, its recovery from broken
 * or truncated input and its byte-level text repair. A seeded mutation run checks that every text
 * field it produces is well-formed UTF-8. The file also tests ContactStore loading .vcf files from
 * folders. Phone and phonesOf reduce a contact's numbers to comparable label and value pairs.
 * PrintTo lets gtest print those pairs, and isCleanUtf8 is the check the mutation run applies.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kit/foundation/FileSystem.h"
#include "kit/services/ContactStore.h"
#include "kit/services/VCardParser.h"
#include "tests/support/TempDir.h"

namespace {

using kit::Contact;
using kit::VCardParser;

struct Phone {
  std::optional<std::string> label;
  std::string number;
  bool operator==(const Phone&) const = default;
};

// gtest finds this overload through the anonymous namespace and uses it to print Phone values in
// failure messages.
void PrintTo(const Phone& phone, std::ostream* out) {
  *out << (phone.label ? *phone.label : "(no label)") << ": " << phone.number;
}

// Well-formed UTF-8 without control characters other than tab and newline.
bool isCleanUtf8(const std::string& text) {
  // The lead byte sets the sequence length: 4 from 0xF0, 3 from 0xE0, 2 from 0xC2, else 0. For
  // example, a lead of 0xE2 claims 3 bytes, so the next two must each have top bits 10.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n') return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // A length of 0 covers stray continuation bytes and the leads 0xC0 and 0xC1. Leads above 0xF4,
    // and sequences running past the end, also fail.
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::vector<Phone> phonesOf(const Contact& contact) {
  std::vector<Phone> phones;
  for (const auto& phone : contact.phoneNumbers) phones.push_back({phone.label, phone.value});
  return phones;
}

TEST(VCardParserTest, ReadsNamesAndLabelledNumbersOfEveryVersion) {
  struct Case {
    const char* what;
    std::string card;
    std::string given, family, full;
    std::vector<Phone> phones;
  };
  // These cases show the expected mapping. Cell gives "mobile", and home outranks voice while fax
  // outranks work. A 4.0 tel: prefix is dropped. Soft breaks and folded lines are joined, and
  // escaped ; and , become literal. Labels grouped by item prefix match case-insensitively,
  // wrapped labels are lowercased, and an X- type keeps its case.
  const std::vector<Case> cases = {
      {"4.0 with a tel URI and a quoted type list",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\n"
       "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+46-70-123\r\nEND:VCARD\r\n",
       "Anna",
       "Berg",
       "Anna Berg",
       {{"mobile", "+46-70-123"}}},
      {"3.0 with several types and an unlabeled number",
       "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John\nTEL;TYPE=HOME;TYPE=VOICE:555-1\nTEL:555-2\n"
       "TEL;TYPE=WORK,FAX:555-3\nEND:VCARD\n",
       "John",
       "Doe",
       "",
       {{"home", "555-1"}, {std::nullopt, "555-2"}, {"fax", "555-3"}}},
      {"2.1 with bare types and quoted-printable UTF-8 with a soft break",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\r\n"
       "=C3=BCrgen\r\nTEL;CELL;VOICE:0171 1\r\nTEL;WORK:030 2\r\nEND:VCARD\r\n",
       "Jürgen",
       "Müller",
       "",
       {{"mobile", "0171 1"}, {"work", "030 2"}}},
      {"folded lines and escapes",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Neil;Ma\r\n ry;;;\r\nFN:Mary O\\, "
       "Neil\r\nEND:VCARD\r\n",
       "Mary",
       "O;Neil",
       "Mary O, Neil",
       {}},
      {"grouped X-ABLabel labels, Apple's and custom",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Kim;;;\r\nitem1.TEL:111\r\n"
       "item1.X-ABLabel:_$!<Mobile>!$_\r\nitem2.TEL;type=pref:222\r\nITEM2.X-ABLABEL:Boat\r\n"
       "TEL;TYPE=IPHONE:333\r\nTEL;TYPE=X-Summer house:444\r\nEND:VCARD\r\n",
       "Kim",
       "Lee",
       "",
       {{"mobile", "111"}, {"Boat", "222"}, {"iphone", "333"}, {"Summer house", "444"}}},
      {"Latin-1 text",
       "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:Gr\xF6n;\xC5sa\nEND:VCARD\n",
       "Åsa",
       "Grön",
       "",
       {}},
      {"only a full name",
       "BEGIN:VCARD\nVERSION:3.0\nFN:The Plumber\nTEL:9\nEND:VCARD\n",
       "",
       "",
       "The Plumber",
       {{std::nullopt, "9"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto contacts = VCardParser::parse(c.card);
    // Each card must yield exactly one contact.
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].givenName, c.given);
    EXPECT_EQ(contacts[0].familyName, c.family);
    EXPECT_EQ(contacts[0].fullName, c.full);
    EXPECT_EQ(phonesOf(contacts[0]), c.phones);
  }
}

TEST(VCardParserTest, ReadsWhatIsReadableAndSkipsTheRest) {
  // Junk before the first card and a line without a colon are skipped. A card with neither name
  // nor phone is dropped. A nested AGENT card yields no contact of its own, and the last card is
  // cut off before its END.
  const std::string text =
      "junk before\n"
      "BEGIN:VCARD\nVERSION:3.0\nthis line has no colon\nN:One;A\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:3.0\nNOTE:nothing to call\nEND:VCARD\n"  // no name, no phone
      "BEGIN:VCARD\nVERSION:2.1\nN:Two;B\xFF\xFE\nAGENT:\nBEGIN:VCARD\nN:Nested;C\nEND:VCARD\n"
      "END:VCARD\n"
      "BEGIN:VCARD\nVERSION:3.0\nN:Three;C\nTEL;TYPE=CELL:1";  // cut off
  const auto contacts = VCardParser::parse(text, "file");
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(contacts[0].familyName, "One");
  // Each of the two invalid bytes becomes its own replacement sequence.
  EXPECT_EQ(contacts[1].givenName, "B\xEF\xBF\xBD\xEF\xBF\xBD");  // broken bytes replaced
  // The identifier combines the source name passed to parse with a number.
  EXPECT_EQ(contacts[1].identifier, "file#2");
  EXPECT_EQ(contacts[2].familyName, "Three");
  // The cut-off card is still kept, together with its last number.
  EXPECT_EQ(phonesOf(contacts[2]), (std::vector<Phone>{{"mobile", "1"}}));
}

TEST(VCardParserTest, BytesThatCannotStartACharacterAreReplacedWhateverFollows) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    int replacements;
  };
  const Case cases[] = {
      {"\xFF\x8C\x8C", 3},      // past U+10FFFF, followed by what looks like its tail
      {"\xF5\x80\x80\x80", 4},  // the same from the first byte that cannot lead
      {"\xF8\x88\x80\x80\x80", 5}, {"\xC0\xAF", 2},  // an overlong slash
      {"\xED\xA0\x80", 3},                           // a surrogate
  };
  for (const Case& c : cases) {
    // Each case's bytes must be replaced byte for byte, as counted, with nothing passed through.
    const auto contacts = VCardParser::parse("BEGIN:VCARD\nN:Doe;" + c.bytes + "\nEND:VCARD\n");
    ASSERT_EQ(contacts.size(), 1u);
    std::string expected;
    for (int i = 0; i < c.replacements; ++i) expected += kReplacement;
    EXPECT_EQ(contacts[0].givenName, expected) << testing::PrintToString(c.bytes);
  }
}

TEST(VCardParserTest, MutatedCardsNeverCrashAndGiveValidText) {
  const std::string seed =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BC;A=\r\n"
      "nna\r\nFN:Anna\r\nitem1.TEL;TYPE=\"cell,voice\":+1 2\r\nitem1.X-ABLabel:_$!<Home>!$_\r\n"
      " folded\r\nTEL;HOME:3\r\nEND:VCARD\r\n";
  // The fixed seed makes every round, and any failure it finds, repeat from run to run.
  std::mt19937 random(1234);
  const std::string alphabet = "=:;,.\"\\\r\n \tBEGINENDVCARD\x00\xC3\xFF";
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed + seed;
    const int edits = 1 + static_cast<int>(random() % 12);
    // The empty check guards the modulo by text.size() after erases have removed everything.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          // The edits either delete up to 8 bytes, insert one alphabet character, overwrite one
          // byte with any value, or copy up to 30 bytes from elsewhere.
          text.erase(at, 1 + random() % 8);
          break;
        case 1:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        case 2:
          text[at] = static_cast<char>(random() % 256);
          break;
        default:
          // substr clamps a length that runs past the end, so the copied piece can be shorter than
          // asked.
          text.insert(at, text.substr(random() % text.size(), 1 + random() % 30));
          break;
      }
    }
    for (const auto& contact : VCardParser::parse(text)) {
      std::vector<const std::string*> fields = {&contact.givenName, &contact.familyName,
                                                &contact.fullName, &contact.organization};
      for (const auto& phone : contact.phoneNumbers) {
        fields.push_back(&phone.value);
        if (phone.label) fields.push_back(&*phone.label);
      }
      // Every text field of every contact must pass isCleanUtf8, whatever the mutations did.
      for (const auto* field : fields) {
        ASSERT_TRUE(isCleanUtf8(*field)) << "round " << round << ": " << *field;
      }
    }
  }
}

TEST(VCardParserTest, LabelsOfTypesPreferTheMostTellingKind) {
  // voice and pref carry no label, so the result is empty. Cell outranks home. An x- prefix is
  // stripped and the rest keeps its case.
  EXPECT_EQ(VCardParser::labelForTypes({"voice", "pref"}), "");
  EXPECT_EQ(VCardParser::labelForTypes({"HOME", "CELL"}), "mobile");
  EXPECT_EQ(VCardParser::labelForTypes({"x-Car"}), "Car");
  // A wrapped label gives its inner text lowercased, while a plain label is only trimmed.
  EXPECT_EQ(VCardParser::labelForCustomLabel("_$!<Main>!$_"), "main");
  EXPECT_EQ(VCardParser::labelForCustomLabel("_$!<HomeFAX>!$_"), "homefax");
  EXPECT_EQ(VCardParser::labelForCustomLabel(" Boat "), "Boat");
}

TEST(ContactStoreTest, ReadsEveryVCardFileBelowTheFoldersSortedByName) {
  test_support::TempDir root;
  const auto vdir = root.path() / "contacts" / "default";
  std::filesystem::create_directories(vdir);
  ASSERT_FALSE(kit::fs::writeAtomically(vdir / "a.vcf",
                                        std::string_view("BEGIN:VCARD\nN:Zeta;Zoe\nEND:VCARD\n")));
  ASSERT_FALSE(kit::fs::writeAtomically(vdir / "b.VCF",
                                        std::string_view("BEGIN:VCARD\nN:alpha;al\nEND:VCARD\n"
                                                         "BEGIN:VCARD\nFN:Bob\nEND:VCARD\n")));
  ASSERT_FALSE(kit::fs::writeAtomically(vdir / "notes.txt",
                                        std::string_view("BEGIN:VCARD\nN:No;Not\nEND:VCARD\n")));
  // The vCard files sit two levels below the given folder. The .VCF extension counts despite its
  // case, while notes.txt and the missing folder are skipped.
  const auto contacts =
      kit::ContactStore::loadContacts({root.path() / "contacts", root.path() / "missing"});
  std::vector<std::string> names;
  for (const auto& contact : contacts) names.push_back(contact.displayName());
  // Sorting by display name ignores case, so "al alpha" comes before "Bob". A card with only a
  // full name shows that name.
  EXPECT_EQ(names, (std::vector<std::string>{"al alpha", "Bob", "Zoe Zeta"}));
}

}  // namespace

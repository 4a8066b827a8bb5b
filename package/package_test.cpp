// SPDX-License-Identifier: MIT
// The package readers: manifests, member names and lookup, and the
// refusal of every kind of damaged or hostile archive, each for its own
// reason, by the desktop's reader (libzip) and the web page's (its own ZIP
// reading and stb_image's inflater) alike.
#include "package/package.h"

#include <gtest/gtest.h>

#include <tuple>

#include "package/zip_testing.h"
#if PAV_HAVE_PAGE_READER
#include "frontends/web/zip_read.h"
#endif

namespace pav {
namespace {

using ziptest::Entry;
using ziptest::MakeZip;
using ziptest::ShowEntries;

TEST(PackageManifest, RoundTripsAndRefusesWhatItCannotRead) {
  // Two programs, so that the round trip also shows that a list keeps its items and their order.
  Manifest m{1, "SHOWS/DEMO.SPT", {"PAVTUN1", "PAVTUN3"}};
  Manifest back;
  std::string error;
  ASSERT_TRUE(ParseManifest(FormatManifest(m), back, error)) << error;
  EXPECT_EQ(back.script, m.script);
  EXPECT_EQ(back.programs, m.programs);
  // Lines may end in CR LF, and a key the parser does not know is passed over, so a manifest with
  // added keys still reads under the same format number.
  EXPECT_TRUE(ParseManifest("pavolin-package: 1\r\nscript: A.SPT\r\nlater: key\r\n", back, error));
  EXPECT_EQ(back.script, "A.SPT");

  // A missing or unreadable format number is one reason, a readable but higher one another, so
  // that a user learns when a newer player is needed. A script name that leaves the show counts as
  // no script at all.
  const std::pair<const char*, const char*> refused[] = {
      {"", "format"},
      {"script: A.SPT\n", "format"},
      {"pavolin-package: x\nscript: A.SPT\n", "format"},
      {"pavolin-package: 2\nscript: A.SPT\n", "later player"},
      {"pavolin-package: 1\n", "no usable script"},
      {"pavolin-package: 1\nscript: ../A.SPT\n", "no usable script"},
  };
  for (const auto& [text, why] : refused) {
    EXPECT_FALSE(ParseManifest(text, back, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
}

TEST(PackageNames, OnlyNamesInsideTheShowAreSafe) {
  // A backslash comes out as a slash, so members have one separator whatever the archive used.
  // Three dots are an ordinary name; only exactly ".." climbs.
  const std::pair<const char*, const char*> safe[] = {
      {"TITLE.SCR", "TITLE.SCR"},
      {"SCREENS/A.SCR", "SCREENS/A.SCR"},
      {"SCREENS\\A.SCR", "SCREENS/A.SCR"},
      {"a b.lbr", "a b.lbr"},
      {"...", "..."},
  };
  std::string clean, why;
  for (const auto& [name, expected] : safe) {
    EXPECT_TRUE(SafeMemberName(name, clean, why)) << name << ": " << why;
    EXPECT_EQ(clean, expected);
  }
  // Stored names are held to a stricter rule than names looked up: "./A" and "A//B" are refused
  // here, while FindMember accepts such spellings in a script's name.
  const char* unsafe[] = {"",      "/etc/passwd", "\\X.SCR", "C:X.SCR", "C:\\X.SCR", "../X.SCR", "A/../../X",
                          "..\\X", "A//B",        "./A",     "A/",      "A\x01.SCR", "A\x7F"};
  for (const char* name : unsafe) EXPECT_FALSE(SafeMemberName(name, clean, why)) << name;
}

TEST(PackageNames, LookupFollowsTheFileRules) {
  Package p;
  p.members = {{"TITLE.SCR", {}, 0}, {"SCREENS/Menu.scr", {}, 0}, {"DEMO.LBR", {}, 0}};
  // The number is the index in p.members, -1 for none. "DEMO" finds nothing because no extension
  // is added here, and "X/../TITLE.SCR" finds nothing because ".." is not resolved, even where it
  // would stay inside.
  const std::pair<const char*, int> cases[] = {
      {"TITLE.SCR", 0},          {"title.scr", 0},         {".\\TITLE.SCR", 0},    {"SCREENS\\MENU.SCR", 1},
      {"screens/./menu.SCR", 1}, {"SCREENS//MENU.SCR", 1}, {"DEMO.LBR", 2},        {"DEMO", -1},
      {"C:\\TITLE.SCR", -1},     {"/TITLE.SCR", -1},       {"X/../TITLE.SCR", -1}, {"", -1},
  };
  for (const auto& [name, member] : cases) EXPECT_EQ(FindMember(p, name), member) << name;
}

TEST(PackageNames, APackageIsKnownByItsSignatureOrItsName) {
  // strlen leaves out the closing NUL, but would also cut the bytes at a NUL inside them, so the
  // texts below must hold none.
  auto bytes = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
  EXPECT_TRUE(LooksLikePackage(bytes("PK\x03\x04rest"), "show.bin"));
  // An archive without entries begins with its end record, so that signature counts as well.
  EXPECT_TRUE(LooksLikePackage(bytes("PK\x05\x06"), "empty"));
  EXPECT_TRUE(LooksLikePackage(bytes("LOAD"), "DEMO.scx"));
  EXPECT_FALSE(LooksLikePackage(bytes("LOAD A.SCR 1"), "DEMO.SPT"));
  // Neither half is enough: two bytes are not a signature, and "SCX" without a dot is a name, not
  // an extension.
  EXPECT_FALSE(LooksLikePackage(bytes("PK"), "SCX"));
}

// Both readers have this signature, so each test below runs unchanged on either and holds them to
// the same results and reasons.
struct Reader {
  const char* name;
  bool (*read)(std::span<const uint8_t>, Package&, std::string&);
};

const Reader kReaders[] = {
    {"Desktop", ReadPackage},
#if PAV_HAVE_PAGE_READER
    {"Page", web::ReadPagePackage},
#endif
};

class PackageReader : public ::testing::TestWithParam<Reader> {};

// 4096 files are the most: the manifest and a directory entry besides
// them are not counted.
TEST_P(PackageReader, TakesAsManyMembersAsThePackageMayHold) {
  // A directory by its closing slash and its Unix mode (octal 040755); it must not use up a place
  // among the members.
  std::vector<Entry> many{{"S/", "", ZIP_CM_STORE, 040755}};
  // 4095 here and the SHOW.SPT that ShowEntries adds make 4096, exactly the limit; TooManyMembers
  // below adds one more.
  for (int i = 0; i < 4095; ++i) many.push_back({"S/" + std::to_string(i) + ".SCR", "", ZIP_CM_STORE});
  Package p;
  std::string error;
  ASSERT_TRUE(GetParam().read(MakeZip(ShowEntries(many)), p, error)) << error;
  EXPECT_EQ(p.members.size(), kMaxPackageMembers);
}

// The archive with its directory found through a ZIP64 end record, as
// writers that always write one leave it: the end record's count, size and
// place at their largest, the real ones in the ZIP64 record before it.
std::vector<uint8_t> WithZip64End(std::vector<uint8_t> zip) {
  // Appends the lowest byte first, as ZIP stores its numbers: put(record, 44, 8) gives 2C and
  // seven zero bytes.
  auto put = [](std::vector<uint8_t>& to, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) to.push_back(uint8_t(value >> (8 * i)));
  };
  // The end record is 22 bytes when it has no comment, so it begins that far from the end. An
  // archive with a comment would make every field below come from the wrong place.
  const size_t end = zip.size() - 22;  // no comment
  // Reads a field of the end record from its highest byte down, the reverse of put.
  auto field = [&](size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes; i-- > 0;) v = v << 8 | zip[end + at + size_t(i)];
    return v;
  };
  // These must be read before the fields are overwritten in the tail below.
  const uint64_t count = field(10, 2), size = field(12, 4), at = field(16, 4);
  std::vector<uint8_t> record;
  put(record, 0x06064b50, 4);
  // The record's length without its signature and this field itself: 56 - 12 = 44.
  put(record, 44, 8);
  put(record, 45, 2);
  put(record, 45, 2);
  put(record, 0, 4);
  put(record, 0, 4);
  // The count goes in twice, for this disk and for the whole archive; ReadZip64End takes the
  // record only if the two agree.
  put(record, count, 8);
  put(record, count, 8);
  put(record, size, 8);
  put(record, at, 8);
  // The locator, 20 bytes, which has to stand directly before the end record, as that is where a
  // reader looks for it.
  put(record, 0x07064b50, 4);
  put(record, 0, 4);
  // The ZIP64 record takes the place where the end record stood, so its offset is the old `end`.
  put(record, end, 8);
  put(record, 1, 4);
  std::vector<uint8_t> tail(zip.begin() + ptrdiff_t(end), zip.end());
  // Both 16-bit counts, then the 32-bit size and offset, go to their largest values, which send a
  // reader to the ZIP64 record.
  for (size_t i : {8, 10}) tail[i] = tail[i + 1] = 0xFF;
  for (size_t i : {12, 16}) tail[i] = tail[i + 1] = tail[i + 2] = tail[i + 3] = 0xFF;
  // The new records go in after the directory, so the offsets stored for it and for the members
  // stay right.
  zip.resize(end);
  zip.insert(zip.end(), record.begin(), record.end());
  zip.insert(zip.end(), tail.begin(), tail.end());
  return zip;
}

TEST_P(PackageReader, FindsTheDirectoryThroughAZip64EndRecord) {
  Package p;
  std::string error;
  ASSERT_TRUE(GetParam().read(WithZip64End(MakeZip(ShowEntries({{"TITLE.SCR", "title"}}))), p, error))
      << error;
  ASSERT_EQ(p.members.size(), 2u);
  EXPECT_EQ(p.members[1].name, "TITLE.SCR");
}

TEST_P(PackageReader, ReadsEveryMemberButTheManifest) {
  // One byte repeated 4007 times deflates to very little, which lets the packed size be checked
  // below as under 100.
  std::string screen(4007, '\x1F');
  Package p;
  std::string error;
  ASSERT_TRUE(GetParam().read(
      MakeZip(ShowEntries({{"TITLE.SCR", screen}, {"S/B.SCR", "x", ZIP_CM_STORE}, {"EMPTY.SCR", ""}})), p, error))
      << error;
  EXPECT_EQ(p.manifest.script, "SHOW.SPT");
  // SHOW.SPT and the three named here, in the archive's order; the manifest is read into
  // p.manifest and is not a member.
  ASSERT_EQ(p.members.size(), 4u);
  EXPECT_EQ(p.members[1].name, "TITLE.SCR");
  EXPECT_EQ(std::string(p.members[1].bytes.begin(), p.members[1].bytes.end()), screen);
  EXPECT_LT(p.members[1].packedSize, 100u);
  EXPECT_EQ(FindMember(p, "S\\B.SCR"), 2);
  // An empty file is still a member, not an entry to skip.
  EXPECT_TRUE(p.members[3].bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, PackageReader, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileCase {
  const char* what;
  // A plain function pointer, which the lambdas without captures below convert to; each archive is
  // thus built when its test runs, not when the table is set up.
  std::vector<uint8_t> (*make)();
  const char* why;  // in the reason given
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.what; }

std::vector<uint8_t> WithMember(const std::string& name, const std::string& bytes = "x") {
  return MakeZip(ShowEntries({{name, bytes}}));
}

// Makes a well-formed archive first and changes one field afterwards, so the data no longer fit
// what is stated. The member is 60000 zero bytes: a stated size of 100 is passed while inflating,
// one of 65000 is never reached. 65000 also stays under the 65542 a screen may hold, so that limit
// cannot refuse it first.
std::vector<uint8_t> Patched(ziptest::Field field, uint32_t value, int32_t method = ZIP_CM_DEFLATE) {
  std::vector<uint8_t> zip = MakeZip(ShowEntries({{"BOMB.SCR", std::string(60000, '\0'), method}}));
  ziptest::PatchMember(zip, "BOMB.SCR", field, value);
  return zip;
}

// The name with its last byte made a NUL in both headers: libzip would
// give it as "A.SCR " and a reader that took that would extract A.SCR
// twice over.
std::vector<uint8_t> WithANulInAName() {
  // The second name is one letter longer, and that letter becomes the NUL. Overwriting a byte
  // keeps all lengths and offsets, so nothing but the name is wrong.
  std::vector<uint8_t> zip = MakeZip(ShowEntries({{"A.SCR", "a"}, {"A.SCRx", "b"}}));
  const std::string placeholder = "A.SCRx";
  // Goes over the whole archive because the name stands in the local header and again in the
  // directory. The length is added on the left, as subtracting it from a shorter size would wrap
  // around.
  for (size_t i = 0; i + placeholder.size() <= zip.size(); ++i) {
    if (std::memcmp(&zip[i], placeholder.data(), placeholder.size()) == 0)
      zip[i + placeholder.size() - 1] = 0;
  }
  return zip;
}

const HostileCase kHostile[] = {
    {"ANulInAMemberName", WithANulInAName, "has a control character"},
    {"NotAZipArchive",
     [] {
       // Four bytes, fewer than the 22 an end record needs.
       return std::vector<uint8_t>{'L', 'O', 'A', 'D'};
     },
     "not a readable ZIP"},
    {"Truncated",
     [] {
       auto zip = WithMember("TITLE.SCR", std::string(3000, 'a'));
       // The end record is at the tail, so cutting the archive in half takes it away.
       zip.resize(zip.size() / 2);
       return zip;
     },
     "not a readable ZIP"},
    {"NoManifest",
     [] {
       // Made without ShowEntries, which would add a manifest.
       return MakeZip({{"SHOW.SPT", "CLS\r\n"}});
     },
     "no PAVOLIN.MF"},
    {"LaterFormat",
     [] {
       // The script is present, so the format number is the only thing left to refuse.
       return MakeZip({{"PAVOLIN.MF", ziptest::ManifestText("SHOW.SPT", 9)}, {"SHOW.SPT", ""}});
     },
     "later player"},
    {"ScriptNotInIt",
     [] {
       return MakeZip({{"PAVOLIN.MF", ziptest::ManifestText("SHOW.SPT")}});
     },
     "SHOW.SPT is not in it"},
    {"DotDotName", [] { return WithMember("../EVIL.SCR"); }, "\"..\""},
    {"DotDotDeepName", [] { return WithMember("A/../../EVIL.SCR"); }, "\"..\""},
    {"BackslashDotDotName", [] { return WithMember("..\\EVIL.SCR"); }, "\"..\""},
    {"AbsoluteName", [] { return WithMember("/tmp/EVIL.SCR"); }, "absolute"},
    {"DriveName", [] { return WithMember("C:\\EVIL.SCR"); }, "drive"},
    {"ControlCharacterName", [] { return WithMember("EVIL\x1B.SCR"); }, "control"},
    {"SameNameInOtherLetters",
     [] {
       // The file rules ignore case, so a script could not tell these two apart.
       return MakeZip(ShowEntries({{"TITLE.SCR", "a"}, {"title.scr", "b"}}));
     },
     "two members"},
    {"LinkMember",
     [] {
       // Octal 0120777 is the Unix mode of a symbolic link, whose bytes are the path it points to.
       return MakeZip(ShowEntries({{"TITLE.SCR", "/etc/passwd", ZIP_CM_STORE, 0120777}}));
     },
     "link"},
    {"ScreenLargerThanTheFormatsAllow", [] { return WithMember("BIG.SCR", std::string(65543, ' ')); },
     "holds at most 65542"},
    {"TooManyMembers",
     [] {
       std::vector<Entry> many;
       // With SHOW.SPT these make 4097, one over the limit.
       for (int i = 0; i < 4096; ++i) many.push_back({"S" + std::to_string(i) + ".SCR", "", ZIP_CM_STORE});
       return MakeZip(ShowEntries(many));
     },
     "over 4096 members"},
    {"MembersTogetherTooLarge",
     [] {
       std::vector<Entry> many;
       // 1100 members of 65000 bytes state 71,500,000 bytes together. Each is within a screen's
       // limit and their number is under 4096, so only the total can be the reason. Zero bytes
       // keep the archive itself small.
       for (int i = 0; i < 1100; ++i)
         many.push_back({"S" + std::to_string(i) + ".SCR", std::string(65000, 0)});
       return MakeZip(ShowEntries(many));
     },
     "would inflate to"},
    {"BadCrc", [] { return Patched(ziptest::kCrc, 0x12345678); }, "BOMB.SCR: CRC error"},
    {"InflatesPastItsStatedSize", [] { return Patched(ziptest::kStatedSize, 100); },
     "BOMB.SCR inflates to more than the 100 bytes"},
    {"StoredPastItsStatedSize", [] { return Patched(ziptest::kStatedSize, 100, ZIP_CM_STORE); },
     "BOMB.SCR inflates to more than the 100 bytes"},
    {"InflatesShortOfItsStatedSize", [] { return Patched(ziptest::kStatedSize, 65000); },
     "BOMB.SCR holds fewer bytes"},
};

class HostilePackage : public ::testing::TestWithParam<std::tuple<Reader, HostileCase>> {};

TEST_P(HostilePackage, IsRefusedForItsReason) {
  const auto& [reader, hostile] = GetParam();
  std::vector<uint8_t> zip = hostile.make();
  Package p;
  std::string error;
  EXPECT_FALSE(reader.read(zip, p, error));
  EXPECT_NE(error.find(hostile.why), std::string::npos) << error;
  // A refusal must leave no members behind, even when it comes after some were read.
  EXPECT_TRUE(p.members.empty());
}

INSTANTIATE_TEST_SUITE_P(Archives, HostilePackage,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kHostile)),
                         [](const auto& info) {
                           // The reader goes first, as in Desktop_Truncated; the names may hold
                           // only letters, digits and underscores and must differ.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).what;
                         });

#if PAV_HAVE_PAGE_READER
// The page's reader reads local headers itself: one that says another
// name, or another CRC, than the directory is refused (libzip refuses it
// as inconsistent).
TEST(PagePackageReader, RefusesALocalHeaderThatDisagreesWithTheDirectory) {
  for (size_t field : {size_t(30), size_t(14)}) {  // the name's first letter, the CRC
    std::vector<uint8_t> zip = MakeZip(ShowEntries({{"TITLE.SCR", "x"}}));
    size_t local = 0;
    // The test reads up to i + 39, so i + 40 < size keeps both comparisons within the archive.
    for (size_t i = 0; i + 40 < zip.size(); ++i) {
      if (std::memcmp(&zip[i], "PK\x03\x04", 4) == 0 && std::memcmp(&zip[i + 30], "TITLE.SCR", 9) == 0) local = i;
    }
    // Zero stands for not found, which works because other entries come before TITLE.SCR.
    ASSERT_NE(local, 0u);
    // Only the local header changes. In the name 0x20 turns "T" into "t", so a difference in case
    // alone must be refused too; in the CRC it flips one bit.
    zip[local + field] ^= 0x20;
    Package p;
    std::string error;
    EXPECT_FALSE(web::ReadPagePackage(zip, p, error)) << field;
    EXPECT_NE(error.find("TITLE.SCR: its local header does not match the directory"), std::string::npos) << error;
  }
}
#endif

}  // namespace
}  // namespace pav

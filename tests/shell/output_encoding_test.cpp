/*
 * Tests how the bytes a program prints become a JSON value. An encoding option is read into an
 * OutputEncoding, which is raw bytes, strict UTF-8 or a named encoding, and decode_output()
 * applies it to the bytes. The labels are checked against the encoding standard's own list, loaded
 * from the test data, and the decoders against hand-written samples. Strict UTF-8 fails on bad
 * bytes where the named encodings put in U+FFFD, and the last test pins the wording of those
 * failures.
 */
#include "shell/process/output_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/process/utf8_check.h"

namespace shell::process {
namespace {

// VELMORA_TEST_DATA must be defined by the build as a string with the data folder. A file that
// cannot be opened leaves the text empty, so the trouble shows at the parse and not at the open.
base::Json encodings_data() {
  std::ifstream file(std::string(VELMORA_TEST_DATA) + "/whatwg/encodings.json");
  std::stringstream text;
  text << file.rdbuf();
  return base::parse_json(text.str()).value();
}

TEST(EncodingLabels, EveryLabelOfTheStandardNamesItsEncodingWhateverItsCaseAndSpacing) {
  std::size_t labels = 0;
  // The list has three levels: groups, their encodings, and the labels of each encoding. The
  // returned value lives until the loop ends, so the references taken inside stay valid.
  for (const auto& group : encodings_data()) {
    for (const auto& encoding : group["encodings"]) {
      const std::string name = encoding["name"].get<std::string>();
      for (const auto& label_json : encoding["labels"]) {
        const std::string label = label_json.get<std::string>();
        std::string upper = label;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char may hold.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The padded spelling puts a space and a tab before the label and a line feed, form feed
        // and carriage return after it, which together are the five ASCII whitespace characters to
        // be trimmed.
        for (const std::string& spelled : {label, upper, " \t" + label + "\n\f\r"}) {
          // An unknown label becomes a visible text, so a failure shows it beside the expected
          // name.
          EXPECT_EQ(encoding_for_label(spelled).value_or("(unknown)"), name)
              << '"' << spelled << '"';
        }
        ++labels;
      }
      // Every encoding decodes: it has a decoder.
      EXPECT_TRUE(decode_output({OutputEncoding::Kind::Named, name}, "abc").ok()) << name;
    }
  }
  // With empty or misread data the loops would check nothing and the test would pass. This lower
  // bound makes that a failure.
  EXPECT_GT(labels, 200u);
}

TEST(EncodingLabels, TheEncodingOptionIsRawStrictOrALabel) {
  // The word raw counts in exactly this spelling; "RAW" goes on to the label lookup and is unknown
  // there. The failure text repeats the option as it was given, without trimming or folding. The
  // literal with the no-break space is split before the 1 because a hex escape takes every hex
  // digit that follows it, so "\xA01" would be read as one escape.
  const struct {
    std::optional<std::string> encoding;
    std::string outcome;
    const char* why;
  } cases[] = {
      {std::nullopt, "strict", "absent is strict UTF-8"},
      {"raw", "raw", "raw is raw bytes"},
      {"RAW", "unknown encoding RAW", "raw in capitals is looked up as a label"},
      {" Latin1 ", "windows-1252", "a label, trimmed and case-folded"},
      {"utf8", "utf-8", "a UTF-8 label"},
      {"utf-7", "unknown encoding utf-7", "not a label of the standard"},
      {"", "unknown encoding ", "the empty text is no label"},
      {"latin\xC2\xA0"
       "1",
       "unknown encoding latin\xC2\xA0"
       "1",
       "only ASCII whitespace is trimmed"},
  };
  for (const auto& c : cases) {
    auto read = read_output_encoding(c.encoding);
    // Folds the possible results into one text for the table: the failure message, a fixed word
    // for raw or strict, or the name of the encoding found. The message must be tried first, as a
    // failed read has no kind.
    std::string outcome = !read                                            ? read.message()
                          : read->kind == OutputEncoding::Kind::Raw        ? "raw"
                          : read->kind == OutputEncoding::Kind::StrictUtf8 ? "strict"
                                                                           : read->name;
    EXPECT_EQ(outcome, c.outcome) << c.why;
  }
}

// Gives the decoded value as JSON text, or the failure text if decoding fails, so the tables need
// a single column. Decoded text therefore appears in quotes and raw bytes as an array of numbers.
std::string decoded(const OutputEncoding& encoding, std::string_view bytes) {
  auto value = decode_output(encoding, bytes);
  return value ? value->dump() : value.message();
}

// Samples with NUL bytes are built with an explicit length, since a plain literal would end at the
// first NUL. In UTF-16LE the three bytes of "h\0i" make one whole unit, h, and half a unit, which
// becomes U+FFFD. The bytes FE FF read in that order are the unit FFFE, an ordinary character
// there and not a mark. An OutputEncoding built from empty braces is the strict UTF-8 one.
TEST(OutputDecoding, NamedEncodingsDropTheirByteOrderMarkAndReplaceMalformedBytes) {
  const auto named = [](const char* name) {
    return OutputEncoding{OutputEncoding::Kind::Named, name};
  };
  const struct {
    OutputEncoding encoding;
    std::string bytes;
    std::string json;
    const char* why;
  } cases[] = {
      {named("utf-8"), "\xEF\xBB\xBFhi", R"("hi")", "a UTF-8 BOM is dropped"},
      {named("utf-8"), "a\xFFz", "\"a\xEF\xBF\xBDz\"", "malformed UTF-8 becomes U+FFFD"},
      {named("utf-16le"), std::string("\xFF\xFEh\0i\0", 6), R"("hi")", "a UTF-16LE BOM is dropped"},
      {named("utf-16be"), std::string("\0h\0i", 4), R"("hi")", "UTF-16BE"},
      {named("utf-16le"), std::string("\xFE\xFFh\0", 4), "\"\xEF\xBF\xBEh\"",
       "the other order's BOM is the character U+FFFE, not dropped"},
      {named("utf-16le"), std::string("h\0i", 3), "\"h\xEF\xBF\xBD\"", "a cut unit is replaced"},
      {named("iso-8859-16"), "\xA4\xAA", "\"\xE2\x82\xAC\xC8\x98\"", "ISO-8859-16"},
      {named("windows-1252"), "caf\xE9 \x80", "\"caf\xC3\xA9 \xE2\x82\xAC\"", "windows-1252"},
      {named("koi8-r"), "\xC1", "\"\xD0\xB0\"", "KOI8-R"},
      {named("shift_jis"), "\x82\xA0", "\"\xE3\x81\x82\"", "Shift_JIS"},
      {named("replacement"), "anything", "\"\xEF\xBF\xBD\"", "replacement gives one U+FFFD"},
      {named("x-user-defined"), "a\x80", "\"a\xEF\x9E\x80\"", "x-user-defined"},
      {{OutputEncoding::Kind::Raw, ""}, "a\xFF", "[97,255]", "raw bytes are numbers"},
      {{}, "h\xC3\xA9", "\"h\xC3\xA9\"", "strict UTF-8 passes valid text"},
      {{}, "ab\xC3", "incomplete utf-8 byte sequence from index 2", "strict UTF-8 fails"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.encoding, c.bytes), c.json) << c.why;
}

// These bytes are places where converters are known to differ from the standard. The encodings are
// looked up by label first, so the path from option to decoded text is covered as a whole.
TEST(OutputDecoding, LegacyEncodingsDecodeByTheStandardsIndexesNotAConvertersOwnTables) {
  const struct {
    const char* label;
    std::string bytes;
    std::string json;
    const char* why;
  } cases[] = {
      {"gbk", "\x80", "\"\xE2\x82\xAC\"", "gbk's single byte 0x80 is the euro sign"},
      {"koi8-u", "\xAE", "\"\xD1\x9E\"", "koi8-u 0xAE is U+045E"},
      {"shift_jis", "\x80", "\"\xC2\x80\"", "Shift_JIS 0x80 is U+0080"},
      {"windows-1255", "\xCA", "\"\xD6\xBA\"", "windows-1255 0xCA is U+05BA"},
      {"windows-874", "\xDB", "\"\xEF\xBF\xBD\"", "windows-874 0xDB has no code point"},
      {"euc-kr", "\xC9\xA1", "\"\xEF\xBF\xBD\"", "EUC-KR C9A1 is user-defined: an error"},
  };
  for (const auto& c : cases) {
    const auto encoding = read_output_encoding(std::string(c.label));
    // The next line dereferences the result, so an unknown label has to end the test here.
    ASSERT_TRUE(encoding.ok()) << c.label;
    EXPECT_EQ(decoded(*encoding, c.bytes), c.json) << c.label << ": " << c.why;
  }
}

// The index is the length of the valid text before the fault, and the byte count is how much of
// the bad sequence was still well formed. In "x\xE2\x82z" the x is valid, so the index is 1; E2 82
// begins a three-byte character and z breaks it, so the count is 2. After E0 the second byte must
// be at least A0, so E0 80 fails with a count of 1. A sequence is called incomplete, without a
// count, when the text ends before it could be finished or broken.
TEST(Utf8Check, FailuresNameTheValidPrefixAndTheBadSequence) {
  const struct {
    std::string bytes;
    std::string failure;
    const char* why;
  } cases[] = {
      {"plain \xE2\x82\xAC \xF0\x9F\x98\x80", "", "valid text"},
      {"ab\x80", "invalid utf-8 sequence of 1 bytes from index 2", "a lone continuation byte"},
      {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0", "an overlong lead byte"},
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0", "overlong three bytes"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0", "a surrogate"},
      {"x\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 1",
       "two bytes, then no continuation"},
      {"\xF0\x9F\x98z", "invalid utf-8 sequence of 3 bytes from index 0", "three of four bytes"},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0", "above U+10FFFF"},
      {"ok\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 2", "cut at the end"},
      {"\xE2", "incomplete utf-8 byte sequence from index 0", "a lone lead byte at the end"},
  };
  // Valid text gives no error, which the table writes as an empty failure.
  for (const auto& c : cases) EXPECT_EQ(utf8_error(c.bytes).value_or(""), c.failure) << c.why;
}

}  // namespace
}  // namespace shell::process

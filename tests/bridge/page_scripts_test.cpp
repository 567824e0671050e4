/*
 * Checks the JavaScript texts that are put into web pages, from the placeholder filler up to the
 * ordered script list. The first tests fix how a value becomes a JSON.parse call and how raw text
 * is inserted. The fixture then builds a full list from fixed plugin, bundle and own scripts and
 * checks order, frame flags, key placement and leftover placeholders. The last tests look for
 * exact fragments in single scripts, so a change of spacing or quoting in a script template fails
 * here too.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/script_template.h"

namespace bridge {
namespace {

// Steps on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ScriptTemplate, FillsValuesAsEscapedJsonParseCalls) {
  struct Case {
    base::Json value;
    std::string expected;
  };
  // Two layers of escaping apply, first JSON and then the apostrophe literal. A single backslash
  // becomes two in JSON, and each of those is doubled again, which gives the four in the second
  // row.
  const std::vector<Case> cases = {
      {"windows", R"(JSON.parse('"windows"'))"},
      {"\\", R"(JSON.parse('"\\\\"'))"},
      {"it's", R"(JSON.parse('"it\'s"'))"},
      {"a\"b", R"(JSON.parse('"a\\"b"'))"},
      {{{"pattern", "brownfield"}}, R"(JSON.parse('{"pattern":"brownfield"}'))"},
      {42, "JSON.parse('42')"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_template("__TEMPLATE_x__", {.values = {{"x", c.value}}}), c.expected)
        << c.value.dump();
  }
}

TEST(ScriptTemplate, ReplacesEveryOccurrenceAndLeavesOtherText) {
  const TemplateFields fields = {.values = {{"os_name", "linux"}}, .raw = {{"code", "f();"}}};
  // Both kinds of placeholder may repeat, even back to back with no text between them.
  EXPECT_EQ(fill_template("a=__TEMPLATE_os_name__;b=__TEMPLATE_os_name__;__RAW_code____RAW_code__",
                          fields),
            R"(a=JSON.parse('"linux"');b=JSON.parse('"linux"');f();f();)");
  // Unknown fields, near misses and a placeholder after extra underscores.
  EXPECT_EQ(fill_template("__TEMPLATE_other__ __RAW_cod__ ___RAW_code__ __", fields),
            "__TEMPLATE_other__ __RAW_cod__ _f(); __");
}

TEST(ScriptTemplate, RawTextIsInsertedVerbatimAndNotFilledAgain) {
  // A nested script keeps its own placeholders and escapes: it is filled on its own.
  const std::string inner = R"(x = '\'' + "__TEMPLATE_key__";)";
  // The fields hold a value for the placeholder inside the inner text. A filler that scanned its
  // own output again would replace it, and the comparison would fail.
  const TemplateFields fields = {.values = {{"key", "secret"}}, .raw = {{"inner", inner}}};
  EXPECT_EQ(fill_template("(function(){__RAW_inner__})()", fields),
            "(function(){" + inner + "})()");
}

TEST(ScriptTemplate, JsonParseExpressionEscapesBackslashAndApostropheOnly) {
  // The double quotes stay as they are, since they cannot end an apostrophe literal. Only the
  // backslash in front of one is doubled.
  EXPECT_EQ(json_parse_expression(R"({"a":"\\ '\""})"), R"(JSON.parse('{"a":"\\\\ \'\\""}'))");
  EXPECT_EQ(json_parse_expression(""), "JSON.parse('')");
}

class PageScriptListTest : public ::testing::Test {
 protected:
  // Holds no quote, apostrophe or backslash, so both escaping layers leave it unchanged and a
  // plain text search can find it in a script.
  static constexpr std::string_view kKey = "Qx7=k!pRt2@vZ&m9#LwE";

  std::vector<webhost::PageScript> list(const ScriptSettings& settings) {
    return page_script_list(settings, render_invoke_script(settings.profile, kKey), "main",
                            "main-view", plugins_, bundles_, own_);
  }

  // The flags differ within the plugin and own scripts, so a list that forced one value on them
  // would be noticed. Bundles are plain strings and carry no flag of their own.
  const std::vector<webhost::PageScript> plugins_ = {{"plugin one", true}, {"plugin two", false}};
  const std::vector<std::string> bundles_ = {"core bundle", "shell bundle"};
  const std::vector<webhost::PageScript> own_ = {{"own one", false}, {"own two", true}};
};

TEST_F(PageScriptListTest, OrderAndMainFrameFlags) {
  const ScriptSettings settings{webhost::windows_profile(), std::string(kKey)};
  const auto scripts = list(settings);
  // The four built-in scripts and the bundles are expected for the main frame only, while plugin
  // and own scripts keep the flag they came with.
  const std::vector<std::pair<std::string, bool>> expected = {
      {bootstrap_script(), true},
      {render_invoke_script(settings.profile, kKey), true},
      {metadata_script("main", "main-view"), true},
      {init_wrapper_script(settings), true},
      {"plugin one", true},
      {"plugin two", false},
      {"core bundle", true},
      {"shell bundle", true},
      {"own one", false},
      {"own two", true},
  };
  // Has to stop the test on a mismatch, because the loop indexes both lists by the expected size.
  ASSERT_EQ(scripts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(scripts[i].source, expected[i].first) << "entry " << i;
    EXPECT_EQ(scripts[i].main_frame_only, expected[i].second) << "entry " << i;
  }
}

TEST_F(PageScriptListTest, InvokeKeyAppearsOnlyInTheInvokeScript) {
  // The settings carry the key as well, and they are also what the init wrapper is rendered from.
  // Entry 1 is the invoke script, and the other entries must not contain the key.
  const ScriptSettings settings{webhost::linux_profile(), std::string(kKey)};
  const auto scripts = list(settings);
  for (size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(count_of(scripts[i].source, kKey), i == 1 ? 1u : 0u) << "entry " << i;
  }
  EXPECT_NE(scripts[1].source.find(std::string("const invokeKey = JSON.parse('\"") +
                                   std::string(kKey) + "\"');"),
            std::string::npos);
}

TEST_F(PageScriptListTest, NoPlaceholderIsLeftInAnyRenderedScript) {
  // Four passes in all: each profile with both switches off and then both on, so text that is
  // added only by a switch is searched as well.
  for (const auto* profile : {&webhost::windows_profile(), &webhost::linux_profile()}) {
    for (const bool flag : {false, true}) {
      const ScriptSettings settings{*profile, std::string(kKey), flag, flag};
      auto scripts = list(settings);
      // These three are not part of the list, so they are added by hand to get the same search.
      scripts.push_back({path_constants_script(*profile)});
      scripts.push_back({event_plugin_script()});
      scripts.push_back({drag_region_script(*profile)});
      for (const auto& script : scripts) {
        EXPECT_EQ(script.source.find("__TEMPLATE_"), std::string::npos) << script.source;
        EXPECT_EQ(script.source.find("__RAW_"), std::string::npos) << script.source;
      }
    }
  }
}

TEST(PageScripts, ProfileValuesLandInTheScripts) {
  struct Case {
    const webhost::PlatformProfile& profile;
    std::string sep;
    std::string delimiter;
    std::string scheme_before_name;
    std::string scheme_after_name;
  };
  const std::vector<Case> cases = {
      {webhost::windows_profile(), R"(JSON.parse('"\\\\"'))", R"(JSON.parse('";"'))",
       R"(JSON.parse('"http://"'))", R"(JSON.parse('".localhost"'))"},
      {webhost::linux_profile(), R"(JSON.parse('"/"'))", R"(JSON.parse('":"'))",
       R"(JSON.parse('""'))", R"(JSON.parse('"://localhost"'))"},
  };
  for (const Case& c : cases) {
    const std::string paths = path_constants_script(c.profile);
    EXPECT_NE(paths.find("sep: " + c.sep), std::string::npos) << paths;
    EXPECT_NE(paths.find("delimiter: " + c.delimiter), std::string::npos) << paths;
    const std::string core = core_script(c.profile, false);
    EXPECT_NE(core.find("schemeBeforeName = " + c.scheme_before_name + ";"), std::string::npos);
    EXPECT_NE(core.find("schemeAfterName = " + c.scheme_after_name + ";"), std::string::npos);
  }
}

TEST(PageScripts, SchemeFormFollowsTheHttpsSetting) {
  const auto& profile = webhost::windows_profile();
  EXPECT_NE(core_script(profile, false).find(R"(schemeBeforeName = JSON.parse('"http://"'))"),
            std::string::npos);
  EXPECT_NE(core_script(profile, true).find(R"(schemeBeforeName = JSON.parse('"https://"'))"),
            std::string::npos);
}

TEST(PageScripts, InitWrapperNestsItsPartsInOrder) {
  for (const bool freeze : {false, true}) {
    const ScriptSettings settings{webhost::windows_profile(), "key", true, freeze};
    const std::string wrapper = init_wrapper_script(settings);
    // The third setting is true, so the core script is rendered with true here as well; otherwise
    // its text would not be found in the wrapper.
    const std::vector<std::string> parts = {pattern_script(), ipc_dispatcher_script(),
                                            core_script(settings.profile, true),
                                            event_initialization_script()};
    size_t at = 0;
    for (const auto& part : parts) {
      const size_t found = wrapper.find(part, at);
      ASSERT_NE(found, std::string::npos);
      // The next search starts behind this part, so parts that are swapped or overlap are not
      // found.
      at = found + part.size();
    }
    // The freeze statement must be present exactly when the setting asks for it, and then ahead of
    // the first nested part.
    const size_t freeze_at = wrapper.find(kFreezePrototypeStatement);
    EXPECT_EQ(freeze_at != std::string::npos, freeze);
    if (freeze) {
      EXPECT_LT(freeze_at, wrapper.find(parts.front()));
    }
  }
}

TEST(PageScripts, MetadataLabelsAreJsonStrings) {
  // Labels stand in the script as double-quoted JSON strings without JSON.parse. That is why the
  // quote and the backslash are escaped once and the apostrophe stays bare.
  const std::string script = metadata_script("main", R"(odd"label\')");
  EXPECT_NE(script.find(R"(currentWindow: { label: "main" })"), std::string::npos) << script;
  EXPECT_NE(script.find(R"(currentWebview: { label: "odd\"label\\'" })"), std::string::npos)
      << script;
}

}  // namespace
}  // namespace bridge

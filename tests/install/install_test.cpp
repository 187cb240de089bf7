// VELK as it is installed: cmake --install into a scratch prefix, the man
// pages as man renders them, the Debian package unpacked into a scratch root.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/support/posix/run_process.h"
#include "velk_version.h"

namespace velk::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VELK_SOURCE_DIR;
const fs::path kBuild = VELK_BINARY_DIR;

// Each installed file, relative to the prefix, and the file it is a copy of.
std::map<std::string, fs::path> ExpectedFiles() {
  std::map<std::string, fs::path> files = {
      {"bin/velk", kBuild / "velk"},
      {"bin/nec2table", kBuild / "tools/nec2table"},
      {"share/man/man1/velk.1.gz", kBuild / "man/velk.1.gz"},
      {"share/man/man1/nec2table.1.gz", kBuild / "man/nec2table.1.gz"},
      {"share/doc/velk/README.md", kSource / "README.md"},
      {"share/doc/velk/changelog.gz", kBuild / "packaging/changelog.gz"},
      {"share/doc/velk/copyright", kBuild / "packaging/copyright"},
      {"share/bash-completion/completions/velk", kSource / "packaging/completions/velk"},
      {"share/bash-completion/completions/nec2table", kSource / "packaging/completions/nec2table"},
      {"share/doc/velk/docs/examples-chart.png", kSource / "docs/examples-chart.png"},
  };
  // Whatever examples/ holds but its .gitattributes.
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "examples")) {
    const std::string name = entry.path().filename().string();
    if (name[0] != '.') files["share/doc/velk/examples/" + name] = entry.path();
  }
  return files;
}

// Every file below root, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

std::set<std::string> Prefixed(const std::string& prefix, const std::map<std::string, fs::path>& files) {
  std::set<std::string> names;
  for (const auto& [name, source] : files) names.insert(prefix + name);
  return names;
}

TEST(Install, PutsTheProgramsTheManualPagesTheReadmeAndTheExamplesUnderThePrefix) {
  ScratchFolder prefix;
  const RunResult install =
      RunIn(prefix.Path(), {VELK_CMAKE_COMMAND, "--install", kBuild.string(), "--prefix", prefix.Path().string()});
  ASSERT_EQ(install.Status, 0) << install.Err;

  const std::map<std::string, fs::path> expected = ExpectedFiles();
  EXPECT_EQ(FilesBelow(prefix.Path()), Prefixed("", expected));
  for (const auto& [name, source] : expected) {
    EXPECT_TRUE(ReadText(prefix.Path() / name) == ReadText(source)) << name << " differs from " << source;
  }

  // Every file the installed README links to, such as its chart, is beside it.
  const fs::path doc = prefix.Path() / "share/doc/velk";
  const std::string readme = ReadText(doc / "README.md");
  const std::regex link("\\]\\(([^):#]+)\\)");
  int links = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it, ++links) {
    EXPECT_TRUE(fs::is_regular_file(doc / (*it)[1].str())) << (*it)[1].str();
  }
  EXPECT_GT(links, 0);
}

// The compressed man pages and changelog are their sources, and the
// copyright file carries the LICENSE's text.
TEST(Install, CompressedFilesAreTheirSourcesAndTheCopyrightIsTheLicence) {
  ScratchFolder folder;
  for (const char* name : {"man/velk.1", "man/nec2table.1", "packaging/changelog"}) {
    const RunResult unpacked = RunIn(folder.Path(), {"gzip", "-dc", (kBuild / (std::string(name) + ".gz")).string()});
    ASSERT_EQ(unpacked.Status, 0) << name;
    EXPECT_TRUE(unpacked.Out == ReadText(kSource / name)) << name;
  }
  // Each line of the licence after its heading and copyright line, as a
  // continuation line (an empty one as " .").
  std::string expected;
  const std::vector<std::string> lines = SplitLf(ReadText(kSource / "LICENSE"));
  for (size_t i = 4; i < lines.size(); ++i) expected += lines[i].empty() ? " .\n" : " " + lines[i] + "\n";
  const std::string copyright = ReadText(kBuild / "packaging/copyright");
  EXPECT_THAT(copyright, ::testing::HasSubstr("Copyright: 2026 The VELK developers\nLicense: Expat\n" + expected));
}

// The bash completions, sourced as bash-completion sources them, offer each
// program's options (read from its --help), the values of an option that
// takes a fixed set, and file names for the rest.
TEST(Install, BashCompletionsOfferOptionsTheirValuesAndFileNames) {
  const struct {
    const char* Program;
    const char* Line;  // the words typed, the last one being completed
    const char* Offered;
  } kCases[] = {
      {"velk", "velk --for", "--format\n"},
      {"velk", "velk --format ", "csv\njson\ntext\n"},
      {"velk", "velk --sky-pro", "--sky-profile\n"},
      {"velk", "velk --svg ta", "table.txt\n"},
      {"velk", "velk --sky 20", ""},
      {"velk", "velk --integration ", "refined\nscreen\n"},
      {"velk", "velk --efficiency t", "table\n"},
      {"velk", "velk --elevations 0", ""},
      {"velk", "velk --show ", "gt\nsystem\nsystem-gt\ntotal\n"},
      {"velk", "velk --show sys", "system\nsystem-gt\n"},
      {"velk", "velk --reference ta", "table.txt\n"},
      {"velk", "velk --label ta", "table.txt\n"},
      {"velk", "velk ta", "table.txt\n"},
      {"velk", "velk --freq", "--frequency\n"},
      {"velk", "velk --step ", "1\n2\n3\n"},
      {"velk", "velk --frequency 14", ""},
      {"velk", "velk --write-table ta", "table.txt\n"},
      {"velk", "velk --spacing 1", ""},
      {"nec2table", "nec2table --st", "--step\n--strict\n"},
      {"nec2table", "nec2table --step ", "1\n2\n3\n"},
      {"nec2table", "nec2table ta", "table.txt\n"},
  };
  ScratchFolder folder;
  WriteText(folder.Path() / "table.txt", "");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Line);
    const fs::path program = c.Program == std::string("velk") ? kBuild / "velk" : kBuild / "tools/nec2table";
    // COMP_WORDS as bash splits the line, the first word the program's path.
    const std::string script = "source '" + (kSource / "packaging/completions" / c.Program).string() +
                               "'; read -ra COMP_WORDS <<< \"$1\"; [[ $1 == *' ' ]] && COMP_WORDS+=(''); "
                               "COMP_WORDS[0]='" + program.string() + "'; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                               "_" + c.Program + "; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | sed '/^$/d'";
    const RunResult offered = RunIn(folder.Path(), {"bash", "-c", script, "completion", c.Line});
    EXPECT_EQ(offered.Status, 0) << offered.Err;
    EXPECT_EQ(offered.Out, c.Offered);
  }
}

// A page renders without a warning, and names every option its program's
// --help lists, so that neither can gain an option the other lacks.
TEST(Install, ManualPagesRenderWithoutWarningsAndNameEveryOptionOfTheirProgram) {
  const struct {
    const char* Page;
    fs::path Program;
  } kPages[] = {
      {"velk.1", kBuild / "velk"},
      {"nec2table.1", kBuild / "tools/nec2table"},
  };
  ScratchFolder folder;
  for (const auto& page : kPages) {
    SCOPED_TRACE(page.Page);
    // --warnings=w: all of groff's warnings, among them a line it cannot
    // break or adjust at this width.
    const RunResult shown = RunIn(folder.Path(), {"env", "MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "--warnings=w", "-l",
                                                  (kSource / "man" / page.Page).string()});
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Err, "");
    // A word hyphenated at a line end is put together again.
    const std::string text = std::regex_replace(shown.Out, std::regex("\u2010\n *"), "");

    const RunResult help = RunIn(folder.Path(), {page.Program.string(), "--help"});
    ASSERT_EQ(help.Status, 0);
    const std::regex option("--[a-z][a-z-]*");
    std::set<std::string> missing;
    for (auto it = std::sregex_iterator(help.Out.begin(), help.Out.end(), option); it != std::sregex_iterator(); ++it) {
      if (!std::regex_search(text, std::regex(it->str() + "(?![a-z-])"))) missing.insert(it->str());
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
  }
}

// The fields of a .deb's control file, as "Name: value" lines.
std::map<std::string, std::string> ControlFields(const fs::path& folder, const fs::path& package) {
  const RunResult fields =
      RunIn(folder, {"dpkg-deb", "--field", package.string(), "Package", "Version", "Depends", "Suggests"});
  std::map<std::string, std::string> values;
  for (const std::string& line : SplitLf(fields.Out)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return values;
}

std::set<std::string> PackageNames(const std::string& depends) {
  std::set<std::string> names;
  const std::regex name("(^|, )([a-z0-9.+-]+)");
  for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator(); ++it)
    names.insert((*it)[2].str());
  return names;
}

// The Debian package of the build, made with CPack in folder/package; empty
// when it could not be made.
fs::path BuildPackage(const fs::path& folder) {
  // cpack runs make for the build's preinstall step; the jobserver of a
  // `make test` that started these tests is not that make's to use.
  const RunResult built = RunIn(folder, {"env", "-u", "MAKEFLAGS", "-u", "MFLAGS", VELK_CPACK_COMMAND, "--config",
                                         (kBuild / "CPackConfig.cmake").string(), "-B", (folder / "package").string()});
  const fs::path package = folder / "package" / ("velk_" VELK_VERSION "_amd64.deb");
  EXPECT_EQ(built.Status, 0) << built.Out << built.Err;
  if (built.Status != 0 || !fs::is_regular_file(package)) return {};
  return package;
}

TEST(Install, DebianPackageHoldsTheSameFilesUnderUsrAndItsVelkRunsFromThere) {
  ScratchFolder folder;
  const fs::path package = BuildPackage(folder.Path());
  ASSERT_FALSE(package.empty());

  std::map<std::string, std::string> fields = ControlFields(folder.Path(), package);
  EXPECT_EQ(fields["Package"], "velk");
  EXPECT_EQ(fields["Version"], VELK_VERSION);
  EXPECT_EQ(fields["Suggests"], "nec2c");
  // What velk and nec2table link; dpkg-shlibdeps adds the versions. The C++
  // runtime is linked into the programs, so that a start loads only the C
  // library and terminfo (which Debian wants shared).
#if defined(__SANITIZE_ADDRESS__)
  // A sanitized build links the sanitizers' runtimes, and the C++ runtime
  // shared beside them.
  EXPECT_THAT(PackageNames(fields["Depends"]), ::testing::IsSupersetOf({"libc6", "libtinfo6"})) << fields["Depends"];
#else
  EXPECT_EQ(PackageNames(fields["Depends"]), (std::set<std::string>{"libc6", "libtinfo6"})) << fields["Depends"];
#endif

  const fs::path root = folder.Path() / "root";
  ASSERT_EQ(RunIn(folder.Path(), {"dpkg", "-x", package.string(), root.string()}).Status, 0);
  const std::map<std::string, fs::path> expected = ExpectedFiles();
  EXPECT_EQ(FilesBelow(root), Prefixed("usr/", expected));
  // The programs are stripped; every other file is a copy.
  for (const auto& [name, source] : expected) {
    if (name.starts_with("bin/")) continue;
    EXPECT_TRUE(ReadText(root / "usr" / name) == ReadText(source)) << name << " differs from " << source;
  }

  const RunResult version = RunIn(folder.Path(), {(root / "usr/bin/velk").string(), "--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "velk " VELK_VERSION "\n");
  EXPECT_EQ(version.Err, "");
}

// Debian's own checker of packages finds no error and no warning in the
// package (its informational notes aside). scripts/install-deps installs
// it; a machine without it skips the check.
TEST(Install, LintianFindsNoErrorAndNoWarningInTheDebianPackage) {
  ScratchFolder folder;
  if (RunIn(folder.Path(), {"sh", "-c", "command -v lintian"}).Status != 0) GTEST_SKIP() << "lintian is not installed";
  const fs::path package = BuildPackage(folder.Path());
  ASSERT_FALSE(package.empty());
  const RunResult checked = RunIn(folder.Path(), {"lintian", "--fail-on", "error,warning", package.string()});
  EXPECT_EQ(checked.Status, 0) << checked.Out << checked.Err;
  EXPECT_EQ(checked.Out, "");
}

}  // namespace
}  // namespace velk::testing

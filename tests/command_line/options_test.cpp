// The command line parsed without running it: argument lists against the
// options they give or the exact message of their usage error, and the sky
// made from the options when the command runs.
#include "command_line/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace velk::testing {
namespace {

// What a parse gave, as text a failure can show.
std::string Shown(const ParsedCommandLine& parsed) {
  if (const UsageError* error = std::get_if<UsageError>(&parsed)) return "usage error: " + error->Message;
  if (std::holds_alternative<ShowHelp>(parsed)) return "help";
  if (std::holds_alternative<ShowVersion>(parsed)) return "version";
  return "options";
}

// The options of one table, t.txt, changed as the case says.
Options OfOneTable(const std::function<void(Options&)>& change = {}) {
  Options options;
  options.Tables = {"t.txt"};
  if (change) change(options);
  return options;
}

TEST(ParseCommandLineTest, ArgumentsGiveTheirOptions) {
  struct Case {
    std::vector<std::string> Arguments;
    Options Expected;
  };
  const Case cases[] = {
      {{"t.txt"}, OfOneTable()},
      {{"--sky", "50", "--earth", "290.5", "t.txt"}, OfOneTable([](Options& o) { o.Sky.Uniform = {50.0L, 290.5L}; })},
      // The profile is only named: no file of that name exists.
      {{"--sky-profile", "nowhere.profile", "t.txt"},
       OfOneTable([](Options& o) { o.Sky.ProfilePath = "nowhere.profile"; })},
      // Out of the atmosphere's range, but not yet made.
      {{"--atmosphere", "2", "t.txt"}, OfOneTable([](Options& o) { o.Sky.ZenithTemperature = 2.0L; })},
      {{"--atmosphere", "10", "--earth", "290", "t.txt"}, OfOneTable([](Options& o) {
         o.Sky.ZenithTemperature = 10.0L;
         o.Sky.Uniform.EarthTemperature = 290.0L;
       })},
      {{"--frequency", "432", "t.txt"}, OfOneTable([](Options& o) { o.FrequencyMegahertz = 432.0L; })},
      {{"--sky-408", "20", "--frequency=144", "--earth", "290", "t.txt"}, OfOneTable([](Options& o) {
         o.FrequencyMegahertz = 144.0L;
         o.Sky.Galaxy = GalacticSky{20.0L, 2.55L, 144.0L};
         o.Sky.Uniform.EarthTemperature = 290.0L;
       })},
      {{"--sky-408", "60,2.8", "--frequency", "1e5", "--atmosphere", "12", "t.txt"}, OfOneTable([](Options& o) {
         o.FrequencyMegahertz = 100000.0L;
         o.Sky.Galaxy = GalacticSky{60.0L, 2.8L, 100000.0L};
         o.Sky.ZenithTemperature = 12.0L;
       })},
      {{"--atmosphere", "12", "--background", "20", "t.txt"}, OfOneTable([](Options& o) {
         o.Sky.ZenithTemperature = 12.0L;
         o.Sky.BackgroundTemperature = 20.0L;
       })},
      {{"--format", "csv", "--compare", "--at", "90,0,30", "t.txt", "u.txt"}, OfOneTable([](Options& o) {
         o.Tables = {"t.txt", "u.txt"};
         o.Format = OutputFormat::Csv;
         o.Compare = true;
         o.CompareElevations = {90, 0, 30};
       })},
      {{"--format", "json", "--compare", "t.txt"}, OfOneTable([](Options& o) {
         o.Format = OutputFormat::Json;
         o.Compare = true;
       })},
      // Trx = 290 (10^0 - 1) = 0 K.
      {{"--noise-figure", "0", "--line-loss", "3", "t.txt"}, OfOneTable([](Options& o) {
         o.ReceiverTemperature = 0.0L;
         o.LineLossDecibels = 3.0L;
         o.System = true;
       })},
      {{"--receiver", "100", "t.txt"}, OfOneTable([](Options& o) {
         o.ReceiverTemperature = 100.0L;
         o.System = true;
       })},
      {{"--line-loss", "0", "t.txt"}, OfOneTable([](Options& o) { o.System = true; })},
      {{"--svg", "c.svg", "--jobs", "4", "t.txt"}, OfOneTable([](Options& o) {
         o.ChartPath = "c.svg";
         o.Jobs = 4;
       })},
      {{"--sky=75", "t.txt"}, OfOneTable([](Options& o) { o.Sky.Uniform.SkyTemperature = 75.0L; })},
      // A negative value is a value, "-" a name, a flag may be repeated, and
      // after "--" every argument is a table.
      {{"--line-loss", "-0", "t.txt"}, OfOneTable([](Options& o) { o.System = true; })},
      {{"--svg", "-", "t.txt"}, OfOneTable([](Options& o) { o.ChartPath = "-"; })},
      {{"--compare", "--compare", "t.txt"}, OfOneTable([](Options& o) { o.Compare = true; })},
      {{"--", "--sky", "-x"}, OfOneTable([](Options& o) { o.Tables = {"--sky", "-x"}; })},
      {{"--jobs", "010", "t.txt"}, OfOneTable([](Options& o) { o.Jobs = 10; })},
      {{"--compare", "--at=5", "t.txt"}, OfOneTable([](Options& o) {
         o.Compare = true;
         o.CompareElevations = {5};
       })},
      // A NEC-2 output's pattern; "-" once is standard input.
      {{"--frequency", "144.3", "--step=3", "-"}, OfOneTable([](Options& o) {
         o.Tables = {"-"};
         o.FrequencyMegahertz = 144.3L;
         o.PatternStep = 3;
       })},
      {{"--frequency=1", "t.txt"}, OfOneTable([](Options& o) { o.FrequencyMegahertz = 1.0L; })},
      {{"--frequency", "100000", "t.txt"}, OfOneTable([](Options& o) { o.FrequencyMegahertz = 100000.0L; })},
      // By elevation: every elevation unless --at names some.
      {{"--compare", "--by-elevation", "t.txt"}, OfOneTable([](Options& o) {
         o.Compare = true;
         o.ByElevation = true;
         o.CompareElevations = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90};
       })},
      {{"--compare", "--by-elevation", "--at", "90,0", "--show", "total", "t.txt"}, OfOneTable([](Options& o) {
         o.Compare = true;
         o.ByElevation = true;
         o.CompareElevations = {90, 0};
         o.Show = ShownValue::Total;
       })},
      {{"--compare", "--by-elevation", "--at", "0", "--show=system-gt", "--line-loss", "1", "t.txt"},
       OfOneTable([](Options& o) {
         o.Compare = true;
         o.ByElevation = true;
         o.CompareElevations = {0};
         o.Show = ShownValue::SystemGainOverTemperature;
         o.LineLossDecibels = 1.0L;
         o.System = true;
       })},
      // A label is split at the first "=" that ends a table's name: the
      // label may hold "=", and so may the name.
      {{"--label", "t.txt=Yagi, 3 el", "--label=u.txt=a=b", "t.txt", "u.txt"}, OfOneTable([](Options& o) {
         o.Tables = {"t.txt", "u.txt"};
         o.Labels = {{"t.txt", "Yagi, 3 el"}, {"u.txt", "a=b"}};
       })},
      {{"--label", "f=1.txt=one", "f=1.txt"}, OfOneTable([](Options& o) {
         o.Tables = {"f=1.txt"};
         o.Labels = {{"f=1.txt", "one"}};
       })},
      // Without --frequency the galaxy is scaled to each result's, and the
      // Sun's flux taken at it, when the tables are read.
      {{"--sky-408", "20", "t.txt"}, OfOneTable([](Options& o) { o.Sky.Galaxy = GalacticSky{20.0L, 2.55L, 0.0L}; })},
      {{"--sun", "42", "--frequency", "435", "t.txt"}, OfOneTable([](Options& o) {
         o.FrequencyMegahertz = 435.0L;
         o.Sun = SunOptions{42.0L, {}, 0.5L};
         o.Computation.DiscDiameters = {0.5L};
       })},
      {{"--sun", "245:20,410:30.5,1415:52", "--sun-diameter", "0.53", "--measured-sun", "4.91", "--moon", "t.txt"},
       OfOneTable([](Options& o) {
         o.Sun = SunOptions{std::nullopt, {{245.0L, 20.0L}, {410.0L, 30.5L}, {1415.0L, 52.0L}}, 0.53L};
         o.MeasuredSunDecibels = 4.91L;
         o.Moon = MoonOptions{210.0L, 0.52L};
         o.Computation.DiscDiameters = {0.53L, 0.52L};
       })},
      {{"--moon", "--moon-temperature", "230", "--moon-diameter=0.05", "t.txt"}, OfOneTable([](Options& o) {
         o.Moon = MoonOptions{230.0L, 0.05L};
         o.Computation.DiscDiameters = {0.05L};
       })},
      {{"--label", "f=1.txt=one", "f", "f=1.txt"}, OfOneTable([](Options& o) {
         o.Tables = {"f", "f=1.txt"};
         o.Labels = {{"f", "1.txt=one"}};
       })},
      {{"--reference", "u.txt", "t.txt", "u.txt"}, OfOneTable([](Options& o) {
         o.Tables = {"t.txt", "u.txt"};
         o.Reference = "u.txt";
       })},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
    const Options* options = std::get_if<Options>(&parsed);
    ASSERT_NE(options, nullptr) << c.Arguments[0] << ": " << Shown(parsed);
    EXPECT_TRUE(*options == c.Expected) << c.Arguments[0];
  }
}

// An array's options: the layout, the spacings as written with their
// units (a range's values as its doubles' shortest text), the refined
// integral, and a sweep that computes its --at elevations alone.
TEST(ParseCommandLineTest, ArrayOptionsGiveTheirSpacings) {
  struct Case {
    std::vector<std::string> Arguments;
    ArrayLayout Layout;
    std::vector<std::string> Spacings;
    std::vector<double> Elevations;
    long double FeedLoss = 0.0L;
    std::string TablePath;
  };
  const Case cases[] = {
      {{"--array", "2x2", "--spacing", "3.1m,3.3m", "t.txt"}, {2, 2}, {"3.1m,3.3m"}, {}, 0.0L, ""},
      {{"--array", "4x1", "--spacing", "0.9wl", "t.txt"}, {4, 1}, {"0.9wl"}, {}, 0.0L, ""},
      {{"--array", "1x2", "--spacing=3.3m", "--feed-loss", "0.3", "t.txt"}, {1, 2}, {"3.3m"}, {}, 0.3L, ""},
      {{"--array", "8x8", "--spacing", "2wl,2.5wl", "--write-table", "a.txt", "t.txt"},
       {8, 8}, {"2wl,2.5wl"}, {}, 0.0L, "a.txt"},
      {{"--array", "1x1", "t.txt"}, {1, 1}, {""}, {}, 0.0L, ""},
      {{"--array", "2x1", "--spacing", "2.5:2.7:0.1m", "t.txt"}, {2, 1}, {"2.5m", "2.6m", "2.7m"}, {30}, 0.0L, ""},
      {{"--array", "2x2", "--spacing", "1:2:0.5wl,3m", "--at", "0,12.5", "t.txt"},
       {2, 2},
       {"1wl,3m", "1.5wl,3m", "2wl,3m"},
       {0, 12.5},
       0.0L,
       ""},
      {{"--array", "2x2", "--spacing", "1:1.5:0.5wl,2:3:1wl", "t.txt"},
       {2, 2},
       {"1wl,2wl", "1wl,3wl", "1.5wl,2wl", "1.5wl,3wl"},
       {30},
       0.0L,
       ""},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
    const Options* options = std::get_if<Options>(&parsed);
    ASSERT_NE(options, nullptr) << c.Arguments[3] << ": " << Shown(parsed);
    ASSERT_TRUE(options->Array.has_value());
    EXPECT_EQ(options->Array->Layout, c.Layout);
    std::vector<std::string> spacings;
    for (size_t i = 0; i < options->Array->Count(); ++i) spacings.push_back(options->Array->SpacingText(i));
    EXPECT_EQ(spacings, c.Spacings) << c.Arguments[3];
    EXPECT_EQ(options->Computation.Method, Integration::Refined);
    EXPECT_EQ(options->Computation.Elevations, c.Elevations) << c.Arguments[3];
    EXPECT_EQ(options->Array->FeedLossDecibels, c.FeedLoss);
    EXPECT_EQ(options->Array->TablePath, c.TablePath);
  }
}

// Metres at the frequency: lambda = c / f; wavelengths as they are; metres
// with no frequency give none.
TEST(ParseCommandLineTest, ArraySpacingsInWavelengths) {
  const ParsedCommandLine parsed = ParseCommandLine({"--array", "2x2", "--spacing", "2.99792458m,1.5wl", "t.txt"});
  const ArrayOptions& array = *std::get<Options>(parsed).Array;
  EXPECT_FALSE(array.InWavelengths(std::nullopt).has_value());
  const std::vector<ArraySpacing> spacings = *array.InWavelengths(200.0);
  ASSERT_EQ(spacings.size(), 1u);
  EXPECT_DOUBLE_EQ(spacings[0].Across, 2.0);
  EXPECT_EQ(spacings[0].Up, 1.5);
  EXPECT_EQ(ResultFrequency(144.0L, 432.0), 144.0L);
  EXPECT_EQ(ResultFrequency(std::nullopt, 432.0), 432.0L);
  EXPECT_FALSE(ResultFrequency(std::nullopt, std::nullopt).has_value());
}

TEST(ParseCommandLineTest, HelpAndVersionWhateverFollows) {
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(ParseCommandLine({"--help"})));
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(ParseCommandLine({"-h", "t.txt"})));
  EXPECT_TRUE(std::holds_alternative<ShowVersion>(ParseCommandLine({"--version"})));
}

TEST(ParseCommandLineTest, UsageErrorsNameTheirOption) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const Case cases[] = {
      {{}, "no TABLE given"},
      {{"-", "t.txt", "-"}, "-: given twice; standard input can be read only once"},
      {{"--array", "2x2", "t.txt"}, "--array: 2x2 needs --spacing"},
      {{"--array", "2", "--spacing", "1wl", "t.txt"}, "--array: \"2\" is not HxV with H and V from 1 to 16"},
      {{"--array", "0x2", "--spacing", "1wl", "t.txt"}, "--array: \"0x2\" is not HxV with H and V from 1 to 16"},
      {{"--array", "17x1", "--spacing", "1wl", "t.txt"}, "--array: \"17x1\" is not HxV with H and V from 1 to 16"},
      {{"--array", "2x1", "--spacing", "1wl", "--integration", "screen", "t.txt"},
       "--array: needs --integration refined"},
      {{"--spacing", "1wl", "t.txt"}, "--spacing: needs --array"},
      {{"--feed-loss", "1", "t.txt"}, "--feed-loss: needs --array"},
      {{"--write-table", "a.txt", "t.txt"}, "--write-table: needs --array"},
      {{"--array", "1x1", "--spacing", "1wl", "t.txt"}, "--spacing: 1x1 is one copy, which has no spacing"},
      {{"--array", "2x2", "--spacing", "1wl", "t.txt"}, "--spacing: 2x2 needs two spacings, H,V"},
      {{"--array", "4x1", "--spacing", "1wl,2wl", "t.txt"}, "--spacing: 4x1 needs one spacing, between its neighbours"},
      {{"--array", "2x1", "--spacing", "3.1", "t.txt"}, "--spacing: \"3.1\" has no unit: m or wl"},
      {{"--array", "2x1", "--spacing", "0m", "t.txt"}, "--spacing: \"0m\" is not above 0"},
      {{"--array", "2x1", "--spacing=-1wl", "t.txt"}, "--spacing: \"-1wl\" is not above 0"},
      {{"--array", "2x1", "--spacing", "-1wl", "t.txt"}, "--spacing: \"-1wl\" is not above 0"},
      {{"--array", "2x2", "--spacing", "-1:2:1m,1m", "t.txt"}, "--spacing: \"-1:2:1m\" is not above 0"},
      {{"--array", "2x1", "--spacing", "twowl", "t.txt"}, "--spacing: \"twowl\" is not a distance or FROM:TO:STEP"},
      {{"--array", "2x1", "--spacing", "3:2:0.1m", "t.txt"},
       "--spacing: \"3:2:0.1m\" does not rise: FROM < TO and STEP above 0"},
      {{"--array", "2x1", "--spacing", "2:3:0m", "t.txt"},
       "--spacing: \"2:3:0m\" does not rise: FROM < TO and STEP above 0"},
      {{"--array", "2x1", "--spacing", "0:3:1m", "t.txt"}, "--spacing: \"0:3:1m\" is not above 0"},
      {{"--array", "2x1", "--spacing", "1:2:0.00001wl", "t.txt"},
       "--spacing: \"1:2:0.00001wl\" gives more than 10000 spacings"},
      {{"--array", "2x2", "--spacing", "1:2:0.01wl,1:2:0.01wl", "t.txt"},
       "--spacing: \"1:2:0.01wl,1:2:0.01wl\" gives more than 10000 spacings"},
      {{"--array", "2x1", "--spacing", "1wl", "--feed-loss", "31", "t.txt"}, "--feed-loss: 31 dB is not from 0 to 30"},
      {{"--array", "2x1", "--spacing", "1:2:0.5wl", "--write-table", "a.txt", "t.txt"},
       "--write-table: needs one spacing, not a sweep"},
      {{"--array", "2x1", "--spacing", "1wl", "--write-table=", "t.txt"}, "--write-table: needs a file name"},
      {{"--array", "2x1", "--spacing", "1wl", "--write-table", "a.txt", "t.txt", "u.txt"},
       "--write-table: needs one TABLE"},
      {{"--array", "2x1", "--spacing", "1:2:0.5wl", "--compare", "--by-elevation", "t.txt"},
       "--by-elevation: cannot be given with a sweep of --spacing"},
      {{"--array", "2x1", "--spacing", "1:2:0.5wl", "--reference", "t.txt", "t.txt"},
       "--reference: cannot be given with a sweep of --spacing"},
      {{"--array", "2x1", "--spacing", "1:2:0.5wl", "--elevations", "0:90:10", "t.txt"},
       "--elevations: cannot be given with a sweep of --spacing; --at names its elevations"},
      {{"--array", "2x1", "--spacing", "1wl", "--at", "30", "t.txt"}, "--at: needs --compare"},
      {{"--array", "2x1", "--spacing", "1wl", "--frequency", "144", "--sun", "30", "t.txt"},
       "--sun: cannot be given with --array"},
      {{"--array", "2x1", "--spacing", "1wl", "--moon", "t.txt"}, "--moon: cannot be given with --array"},
      {{"--array", "2x1", "--spacing", "1wl"}, "--array: needs at least one TABLE"},
      {{"--frequency", "0.999", "t.txt"}, "--frequency: 0.999 MHz is not from 1 MHz to 100 GHz"},
      {{"--frequency", "100000.1", "t.txt"}, "--frequency: 100000.1 MHz is not from 1 MHz to 100 GHz"},
      {{"--frequency", "vhf", "t.txt"}, "--frequency: \"vhf\" is not a number"},
      {{"--step", "0", "t.txt"}, "--step: \"0\" is not 1, 2 or 3"},
      {{"--step", "2.0", "t.txt"}, "--step: \"2.0\" is not 1, 2 or 3"},
      {{"--step", "2"}, "--step: needs at least one TABLE"},
      {{"--frobnicate", "t.txt"}, "--frobnicate: unknown option"},
      {{"--sky", "0", "t.txt"}, "--sky: 0 K is not above 0 and below 10000"},
      {{"--earth", "10000", "t.txt"}, "--earth: 10000 K is not above 0 and below 10000"},
      {{"--sky", "9999.9999", "--earth", "1e4", "t.txt"}, "--earth: 1e4 K is not above 0 and below 10000"},
      {{"--sky", "warm", "t.txt"}, "--sky: \"warm\" is not a number"},
      {{"--sky", "inf", "t.txt"}, "--sky: \"inf\" is not a number"},
      {{"--format", "xml", "t.txt"}, "--format: \"xml\" is not text, csv or json"},
      {{"--compare", "--at", "0,31", "t.txt"},
       "--at: \"31\" is not one of 0, 5, ..., 90"
       " (any elevation from 0 to 90 with --integration refined)"},
      {{"--compare", "--at", "95", "t.txt"},
       "--at: \"95\" is not one of 0, 5, ..., 90"
       " (any elevation from 0 to 90 with --integration refined)"},
      {{"--at", "30", "t.txt"}, "--at: needs --compare"},
      {{"--receiver", "50", "--noise-figure", "1", "t.txt"}, "--receiver: cannot be given with --noise-figure"},
      {{"--receiver", "100001", "t.txt"}, "--receiver: 100001 K is not from 0 to 100000"},
      {{"--line-loss", "-1", "t.txt"}, "--line-loss: -1 dB is not from 0 to 30"},
      {{"--noise-figure", "31", "t.txt"}, "--noise-figure: 31 dB is not from 0 to 30"},
      {{"--jobs", "0", "t.txt"}, "--jobs: \"0\" is not a whole number of 1 or more"},
      {{"--compare"}, "--compare: needs at least one TABLE"},
      {{"--sky", "100"}, "--sky: needs at least one TABLE"},
      {{"t.txt", "--sky"}, "--sky: needs a value"},
      {{"--sky-profile", "p", "--sky", "50", "t.txt"}, "--sky-profile: cannot be given with --sky"},
      {{"--sky-profile", "p", "--earth", "50", "t.txt"}, "--sky-profile: cannot be given with --earth"},
      {{"--sky-profile", "p", "--atmosphere", "10", "t.txt"}, "--sky-profile: cannot be given with --atmosphere"},
      {{"--atmosphere", "10", "--sky", "50", "t.txt"}, "--atmosphere: cannot be given with --sky"},
      {{"--atmosphere", "cold", "t.txt"}, "--atmosphere: \"cold\" is not a number"},
      {{"--frequency", "100000.01", "t.txt"}, "--frequency: 100000.01 MHz is not from 1 MHz to 100 GHz"},
      {{"--frequency", "-144", "t.txt"}, "--frequency: -144 MHz is not from 1 MHz to 100 GHz"},
      {{"--frequency", "nan", "t.txt"}, "--frequency: \"nan\" is not a number"},
      {{"--sky-408", "20", "--frequency", "144", "--sky", "50", "t.txt"}, "--sky-408: cannot be given with --sky"},
      {{"--sky-408", "20", "--frequency", "144", "--sky-profile", "p", "t.txt"},
       "--sky-408: cannot be given with --sky-profile"},
      {{"--sky-408", "20,1.99", "--frequency", "144", "t.txt"}, "--sky-408: the index 1.99 is not from 2 to 3.2"},
      {{"--sky-408", "20,3.21", "--frequency", "144", "t.txt"}, "--sky-408: the index 3.21 is not from 2 to 3.2"},
      {{"--sky-408", "20,", "--frequency", "144", "t.txt"}, "--sky-408: \"\" is not a number"},
      {{"--sky-408", "2.725", "--frequency", "144", "t.txt"}, "--sky-408: 2.725 K is not above 2.725 and below 10000"},
      {{"--sky-408", "1e4", "--frequency", "144", "t.txt"}, "--sky-408: 1e4 K is not above 2.725 and below 10000"},
      {{"--sky-408", "warm", "--frequency", "144", "t.txt"}, "--sky-408: \"warm\" is not a number"},
      {{"--sky-408", "20", "--frequency", "1", "t.txt"}, "--sky-408: the sky at 1 MHz is not below 10000 K"},
      {{"--background", "20", "t.txt"}, "--background: needs --atmosphere"},
      {{"--atmosphere", "12", "--background", "0", "t.txt"}, "--background: 0 K is not above 0 and below 10000"},
      {{"--atmosphere", "12", "--background", "20", "--sky-408", "20", "--frequency", "144", "t.txt"},
       "--background: cannot be given with --sky-408"},
      {{"--svg", "", "t.txt"}, "--svg: needs a file name"},
      // "--NAME=" is the empty value, which each option refuses in its own
      // words; the next argument stays what it is.
      {{"--svg=", "t.txt", "u.txt"}, "--svg: needs a file name"},
      {{"--sky-profile=", "t.txt"}, "--sky-profile: needs a file name"},
      {{"--sky=", "t.txt"}, "--sky: \"\" is not a number"},
      {{"--earth=", "t.txt"}, "--earth: \"\" is not a number"},
      {{"--atmosphere=", "t.txt"}, "--atmosphere: \"\" is not a number"},
      {{"--format=", "t.txt"}, "--format: \"\" is not text, csv or json"},
      {{"--compare", "--at=", "t.txt"},
       "--at: \"\" is not one of 0, 5, ..., 90"
       " (any elevation from 0 to 90 with --integration refined)"},
      {{"--receiver=", "t.txt"}, "--receiver: \"\" is not a number"},
      {{"--noise-figure=", "t.txt"}, "--noise-figure: \"\" is not a number"},
      {{"--line-loss=", "t.txt"}, "--line-loss: \"\" is not a number"},
      {{"--jobs=", "t.txt"}, "--jobs: \"\" is not a whole number of 1 or more"},
      // An option with a value is given once.
      {{"--sky", "5", "--sky", "6", "t.txt"}, "--sky: given twice"},
      {{"--svg=a.svg", "--svg", "b.svg", "t.txt"}, "--svg: given twice"},
      {{"--line-loss", "-0", "--line-loss=", "t.txt"}, "--line-loss: given twice"},
      // The argument as given, blanks and value and all.
      {{"--sky 5", "t.txt"}, "--sky 5: unknown option"},
      {{"--frob=3", "t.txt"}, "--frob=3: unknown option"},
      {{"-x", "t.txt"}, "-x: unknown option"},
      {{"--compare=yes", "t.txt"}, "--compare: takes no value"},
      {{"--sky", "--earth", "5", "t.txt"}, "--sky: needs a value"},
      // Integers in decimal digits, as reals are written.
      {{"--jobs", "$10", "t.txt"}, "--jobs: \"$10\" is not a whole number of 1 or more"},
      {{"--compare", "--at", "$1E", "t.txt"},
       "--at: \"$1E\" is not one of 0, 5, ..., 90"
       " (any elevation from 0 to 90 with --integration refined)"},
      {{"--compare", "--at", "30,5,30", "t.txt"}, "--at: \"30\" given twice"},
      {{"--by-elevation", "t.txt"}, "--by-elevation: needs --compare"},
      {{"--compare", "--show", "gt", "t.txt"}, "--show: needs --by-elevation"},
      {{"--compare", "--by-elevation", "--show", "best", "t.txt"},
       "--show: \"best\" is not total, gt, system or system-gt"},
      {{"--compare", "--by-elevation", "--show", "system", "t.txt"},
       "--show: system needs --receiver, --noise-figure or --line-loss"},
      {{"--compare", "--by-elevation", "--show", "system-gt", "t.txt"},
       "--show: system-gt needs --receiver, --noise-figure or --line-loss"},
      {{"--label", "u.txt=U", "t.txt"}, "--label: \"u.txt=U\" is not TABLE=TEXT for a TABLE given"},
      {{"--label", "t.txt", "t.txt"}, "--label: \"t.txt\" is not TABLE=TEXT for a TABLE given"},
      {{"--label=", "t.txt"}, "--label: \"\" is not TABLE=TEXT for a TABLE given"},
      {{"--label", "t.txt=", "t.txt"}, "--label: t.txt: the label is empty"},
      {{"--label", "t.txt=A", "--label", "t.txt=B", "t.txt"}, "--label: t.txt: labelled twice"},
      {{"--label", "t.txt=A"}, "--label: needs at least one TABLE"},
      {{"t.txt", "--label"}, "--label: needs a value"},
      {{"--reference", "u.txt", "t.txt"}, "--reference: \"u.txt\" is not a TABLE given"},
      {{"--reference=", "t.txt"}, "--reference: \"\" is not a TABLE given"},
      {{"--reference", "t.txt", "--reference", "t.txt", "t.txt"}, "--reference: given twice"},
      {{"--sun", "-1", "t.txt"}, "--sun: -1 SFU is not above 0"},
      {{"--sun", "0", "t.txt"}, "--sun: 0 SFU is not above 0"},
      {{"--sun", "bright", "t.txt"}, "--sun: \"bright\" is not a number"},
      {{"--sun", "245:20,410:-3", "t.txt"}, "--sun: -3 SFU is not above 0"},
      {{"--sun", "410:30,245:20", "t.txt"}, "--sun: the frequencies do not rise at 245 MHz"},
      {{"--sun", "245:20,245:21", "t.txt"}, "--sun: the frequencies do not rise at 245 MHz"},
      {{"--sun", "245:20,410", "t.txt"}, "--sun: \"410\" is not FREQUENCY:FLUX"},
      {{"--sun", "245:20,", "t.txt"}, "--sun: \"\" is not FREQUENCY:FLUX"},
      {{"--sun", "0.5:20,410:30", "t.txt"}, "--sun: 0.5 MHz is not from 1 MHz to 100 GHz"},
      {{"--sun", "245:20,410:30", "--frequency", "144", "t.txt"}, "--sun: 144 MHz is outside the fluxes' 245 to 410 MHz"},
      {{"--sun", "245:20,410:30", "--frequency", "410.01", "t.txt"},
       "--sun: 410.01 MHz is outside the fluxes' 245 to 410 MHz"},
      {{"--sun", "42", "--sun-diameter", "0.04", "t.txt"}, "--sun-diameter: 0.04 degrees is not from 0.05 to 5"},
      {{"--sun", "42", "--sun-diameter", "5.5", "t.txt"}, "--sun-diameter: 5.5 degrees is not from 0.05 to 5"},
      {{"--sun-diameter", "0.5", "t.txt"}, "--sun-diameter: needs --sun"},
      {{"--moon-temperature", "200", "t.txt"}, "--moon-temperature: needs --moon"},
      {{"--moon-diameter", "0.5", "t.txt"}, "--moon-diameter: needs --moon"},
      {{"--moon", "--moon-temperature", "0", "t.txt"}, "--moon-temperature: 0 K is not above 0 and below 10000"},
      {{"--moon", "--moon-diameter", "6", "t.txt"}, "--moon-diameter: 6 degrees is not from 0.05 to 5"},
      {{"--moon=yes", "t.txt"}, "--moon: takes no value"},
      {{"--measured-sun", "4", "t.txt"}, "--measured-sun: needs --sun"},
      {{"--sun", "42", "--measured-sun", "0", "t.txt"}, "--measured-sun: 0 dB is not above 0 and at most 30"},
      {{"--sun", "42", "--measured-sun", "31", "t.txt"}, "--measured-sun: 31 dB is not above 0 and at most 30"},
      {{"--sun", "42"}, "--sun: needs at least one TABLE"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
    EXPECT_EQ(Shown(parsed), "usage error: " + c.Message);
  }
}

// The options of the computation: the refined integral at any elevation,
// the efficiency and the antenna's temperature.
TEST(ParseCommandLineTest, TheComputationsOptionsGiveTheirRequest) {
  struct Case {
    std::vector<std::string> Arguments;
    Options Expected;
  };
  const Case cases[] = {
      {{"--integration", "screen", "--elevations", "0:90:5", "t.txt"}, OfOneTable([](Options& o) {
         o.Computation.Elevations = ScreenElevations();
       })},
      {{"--integration=refined", "--elevations", "0:1:0.25", "t.txt"}, OfOneTable([](Options& o) {
         o.Computation.Method = Integration::Refined;
         o.Computation.Elevations = {0.0, 0.25, 0.5, 0.75, 1.0};
       })},
      // The steps that fall short of TO stop before it; 0.1 is the double nearest it.
      {{"--integration", "refined", "--elevations", "10:10.35:0.1", "t.txt"}, OfOneTable([](Options& o) {
         o.Computation.Method = Integration::Refined;
         o.Computation.Elevations = {10.0, 10.1, 10.2, 10.3};
       })},
      // --at's elevations are computed after those asked.
      {{"--integration", "refined", "--compare", "--at", "12.5,30", "t.txt"}, OfOneTable([](Options& o) {
         o.Computation.Method = Integration::Refined;
         o.Compare = true;
         o.CompareElevations = {12.5, 30.0};
         o.Computation.Elevations = ScreenElevations();
         o.Computation.Elevations.push_back(12.5);
       })},
      {{"--efficiency", "0.9", "--antenna-temperature", "300", "--strict", "t.txt"}, OfOneTable([](Options& o) {
         o.Computation.Source = EfficiencySource::Given;
         o.Computation.Efficiency = 0.9L;
         o.Computation.PhysicalTemperature = 300.0L;
         o.Strict = true;
       })},
      {{"--efficiency", "table", "t.txt"},
       OfOneTable([](Options& o) { o.Computation.Source = EfficiencySource::Table; })},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << Shown(parsed);
    EXPECT_EQ(std::get<Options>(parsed), c.Expected);
  }
}

TEST(ParseCommandLineTest, UsageErrorsOfTheComputationsOptions) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const Case cases[] = {
      {{"--integration", "exact", "t.txt"}, "--integration: \"exact\" is not screen or refined"},
      {{"--elevations", "0:90:1", "t.txt"},
       "--elevations: \"0:90:1\" needs --integration refined: the screen's rule has 0, 5, ..., 90 only"},
      {{"--integration", "screen", "--elevations", "0:85:5", "t.txt"},
       "--elevations: \"0:85:5\" needs --integration refined: the screen's rule has 0, 5, ..., 90 only"},
      {{"--compare", "--at", "12.5", "t.txt"},
       "--at: \"12.5\" is not one of 0, 5, ..., 90 (any elevation from 0 to 90 with --integration refined)"},
      {{"--integration", "refined", "--compare", "--at", "90.5", "t.txt"},
       "--at: \"90.5\" is not an elevation from 0 to 90"},
      {{"--integration", "refined", "--compare", "--at", "12.5,12.50", "t.txt"}, "--at: \"12.50\" given twice"},
      {{"--integration", "refined", "--elevations", "0:90", "t.txt"},
       "--elevations: \"0:90\" is not FROM:TO:STEP with 0 <= FROM <= TO <= 90 and STEP above 0"},
      {{"--integration", "refined", "--elevations", "10:5:1", "t.txt"},
       "--elevations: \"10:5:1\" is not FROM:TO:STEP with 0 <= FROM <= TO <= 90 and STEP above 0"},
      {{"--integration", "refined", "--elevations", "0:91:1", "t.txt"},
       "--elevations: \"0:91:1\" is not FROM:TO:STEP with 0 <= FROM <= TO <= 90 and STEP above 0"},
      {{"--integration", "refined", "--elevations", "0:90:0", "t.txt"},
       "--elevations: \"0:90:0\" is not FROM:TO:STEP with 0 <= FROM <= TO <= 90 and STEP above 0"},
      {{"--integration", "refined", "--elevations", "0:90:0.001", "t.txt"},
       "--elevations: \"0:90:0.001\" gives more than 10000 elevations"},
      {{"--efficiency", "0", "t.txt"}, "--efficiency: \"0\" is not above 0 and at most 1, nor table"},
      {{"--efficiency", "1.01", "t.txt"}, "--efficiency: \"1.01\" is not above 0 and at most 1, nor table"},
      {{"--efficiency", "high", "t.txt"}, "--efficiency: \"high\" is not above 0 and at most 1, nor table"},
      {{"--antenna-temperature", "0", "t.txt"}, "--antenna-temperature: 0 K is not above 0 and below 10000"},
      {{"--strict=yes", "t.txt"}, "--strict: takes no value"},
      {{"--integration", "refined"}, "--integration: needs at least one TABLE"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.Arguments);
    EXPECT_EQ(Shown(parsed), "usage error: " + c.Message);
  }
}

class MakeSkyTest : public ScratchFolderTest {};

TEST_F(MakeSkyTest, TheUniformSkyOfItsTwoTemperatures) {
  SkyOptions options;
  options.Uniform = {50.0L, 290.0L};
  const std::variant<Sky, UsageError> made = MakeSky(options);
  ASSERT_TRUE(std::holds_alternative<Sky>(made));
  const UniformSky* uniform = std::get_if<UniformSky>(&std::get<Sky>(made).Model());
  ASSERT_NE(uniform, nullptr);
  EXPECT_EQ(*uniform, (UniformSky{50.0L, 290.0L}));
}

// The galaxy's sky at its frequency over the --earth, and behind the
// atmosphere in place of the cosmic background or the --background.
TEST_F(MakeSkyTest, TheSkyScaledFrom408MegahertzAndTheAtmosphereBeforeItsBackground) {
  const GalacticSky galaxy{20.0L, 2.55L, 144.0L};
  SkyOptions options;
  options.Galaxy = galaxy;
  options.Uniform.EarthTemperature = 290.0L;
  std::variant<Sky, UsageError> made = MakeSky(options);
  ASSERT_TRUE(std::holds_alternative<Sky>(made));
  const GalacticUniformSky* uniform = std::get_if<GalacticUniformSky>(&std::get<Sky>(made).Model());
  ASSERT_NE(uniform, nullptr);
  EXPECT_EQ(uniform->Galaxy, galaxy);
  EXPECT_EQ(uniform->Uniform, (UniformSky{galaxy.Temperature(), 290.0L}));

  options.ZenithTemperature = 250.0L;
  made = MakeSky(options);
  ASSERT_TRUE(std::holds_alternative<Sky>(made));
  const Atmosphere* atmosphere = std::get_if<Atmosphere>(&std::get<Sky>(made).Model());
  ASSERT_NE(atmosphere, nullptr);
  EXPECT_EQ(atmosphere->BackgroundTemperature(), galaxy.Temperature());
  EXPECT_EQ(atmosphere->Galaxy(), galaxy);

  SkyOptions given;
  given.ZenithTemperature = 30.0L;
  for (const std::optional<long double> background : {std::optional<long double>{}, std::optional{20.0L}}) {
    given.BackgroundTemperature = background;
    made = MakeSky(given);
    ASSERT_TRUE(std::holds_alternative<Sky>(made));
    atmosphere = std::get_if<Atmosphere>(&std::get<Sky>(made).Model());
    ASSERT_NE(atmosphere, nullptr);
    EXPECT_EQ(atmosphere->BackgroundTemperature(), background.value_or(2.725L));
    EXPECT_FALSE(atmosphere->Galaxy().has_value());
  }
}

TEST_F(MakeSkyTest, AProfileIsReadWhenTheSkyIsMade) {
  SkyOptions options;
  options.ProfilePath = Write("warm.profile", "-90 290\n0 280\n90 3\n");
  const std::variant<Sky, UsageError> made = MakeSky(options);
  ASSERT_TRUE(std::holds_alternative<Sky>(made)) << std::get<UsageError>(made).Message;
  const ProfileSky* profile = std::get_if<ProfileSky>(&std::get<Sky>(made).Model());
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Path, *options.ProfilePath);
  ASSERT_EQ(profile->Profile.Points().size(), 3u);
  EXPECT_EQ(profile->Profile.Temperature(0.0L), 280.0L);
  EXPECT_EQ(profile->Profile.Temperature(45.0L), (280.0L + 3.0L) / 2.0L);
}

TEST_F(MakeSkyTest, AnAtmosphereOverTheEarthOfTheOptions) {
  SkyOptions options;
  options.ZenithTemperature = 10.0L;
  options.Uniform.EarthTemperature = 290.0L;
  const std::variant<Sky, UsageError> made = MakeSky(options);
  ASSERT_TRUE(std::holds_alternative<Sky>(made));
  const Atmosphere* atmosphere = std::get_if<Atmosphere>(&std::get<Sky>(made).Model());
  ASSERT_NE(atmosphere, nullptr);
  EXPECT_EQ(atmosphere->ZenithTemperature(), 10.0L);
  EXPECT_EQ(atmosphere->EarthTemperature(), 290.0L);
}

// The messages the parse once gave when it read the profile itself.
TEST_F(MakeSkyTest, TheProfileOrTheAtmosphereRefused) {
  Write("falling.profile", "-90 290\n20 100\n10 100\n90 3\n");
  struct Case {
    std::string Profile;  // a path, or none
    long double Zenith;   // with no profile
    std::string Message;
  };
  const std::string falling = (directory_ / "falling.profile").string();
  const std::string none = (directory_ / "none.profile").string();
  const Case cases[] = {
      {falling, 0.0L, "--sky-profile: " + falling + ": line 3: elevation 10 does not rise above 20 on line 2"},
      {none, 0.0L, "--sky-profile: " + none + ": No such file or directory"},
      {"", 2.0L,
       "--atmosphere: the zenith brightness 2 K does not lie between the cosmic background, 2.725 K, and the mean "
       "radiating temperature of the atmosphere, 275 K"},
      {"", 2.7249999L,
       "--atmosphere: the zenith brightness 2.7249999 K does not lie between the cosmic background, 2.725 K, and the "
       "mean radiating temperature of the atmosphere, 275 K"},
      {"", 275.0L,
       "--atmosphere: the zenith brightness 275 K does not lie between the cosmic background, 2.725 K, and the mean "
       "radiating temperature of the atmosphere, 275 K"},
  };
  for (const Case& c : cases) {
    SkyOptions options;
    if (c.Profile.empty()) {
      options.ZenithTemperature = c.Zenith;
    } else {
      options.ProfilePath = c.Profile;
    }
    const std::variant<Sky, UsageError> made = MakeSky(options);
    ASSERT_TRUE(std::holds_alternative<UsageError>(made)) << c.Message;
    EXPECT_EQ(std::get<UsageError>(made).Message, c.Message);
  }
}

}  // namespace
}  // namespace velk::testing

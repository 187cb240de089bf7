// nec2table INPUT OUTPUT
//
// Turns the radiation-pattern section of a nec2c output file into the
// far-field table VELK reads: nine header lines, then one slice per elevation
// from -90 to 90 (elevation = 90 - theta), each a blank line, an elevation
// line whose number starts after its first 35 characters, a heading line, one
// row per azimuth 0, step, ..., 360 - step (azimuth = phi) with the vertical,
// horizontal and total gains in dBi, and a closing blank line; CR LF line ends.
//
// nec2c prints one "RADIATION PATTERNS" section per RP card and frequency.
// The first one that spans the whole sphere (theta 0 to 180, phi 0 to
// 360 - step) with vertical and horizontal gains is used; rows at phi 360 and
// beyond repeat phi 0 and are dropped. Only a free-space model can span it:
// over a ground nec2c stops at the horizon. Angles are compared in hundredths
// of a degree, the precision nec2c prints them with.
//
// Any fault is one line on stderr and exit status 1. The table is written to
// a temporary file beside OUTPUT and renamed over it only when complete, so a
// failed run never leaves a partial table, nor touches an older one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk {
namespace {

constexpr std::string_view ProgramName = "nec2table";

struct PatternRow {
  int line = 0;
  long theta = 0;  // hundredths of a degree
  long phi = 0;
  std::vector<std::string> gains;  // vertical, horizontal, total, as printed
};

struct PatternSection {
  int line = 0;  // the "RADIATION PATTERNS" heading
  std::vector<std::string> gainColumns;
  bool directive = false;  // DIRECTIVE GAINS rather than POWER GAINS
  std::string frequency;   // MHz, as printed
  std::string environment;
  std::vector<PatternRow> rows;
  int faultyLine = 0;  // first row that is not theta, phi and three gains
};

struct Failure {
  std::string message;
};

std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
    size_t start = i;
    while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') ++i;
    if (i > start) tokens.emplace_back(line.substr(start, i - start));
  }
  return tokens;
}

bool IsBlank(std::string_view line) { return Tokens(line).empty(); }

// A plain decimal as nec2c prints it. strtod alone would also take "nan",
// "inf" and hexadecimal floats, none of which is a gain VELK could use.
std::optional<double> ParseDecimal(const std::string& token) {
  if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos) {
    return std::nullopt;
  }
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size() || errno == ERANGE || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<long> ParseAngle(const std::string& token) {
  std::optional<double> value = ParseDecimal(token);
  if (!value || std::fabs(*value) > 1e6) return std::nullopt;
  return std::lround(*value * 100.0);
}

std::string AngleText(long hundredths) {
  char text[32];
  if (hundredths % 100 == 0) {
    std::snprintf(text, sizeof text, "%ld", hundredths / 100);
  } else {
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
  }
  return text;
}

// Header and row text must not carry line ends of their own: a stray CR would
// shift every line of the table for VELK's reader.
std::string Printable(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = '?';
  }
  return result;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Reads the section whose heading stands on lines[heading]; returns the index
// of the first line after it.
size_t ReadSection(const std::vector<std::string>& lines, size_t heading, PatternSection& section) {
  section.line = static_cast<int>(heading) + 1;
  size_t i = heading + 1;
  // The column names follow a few lines below: a blank, the group line
  // ("POWER GAINS" or "DIRECTIVE GAINS"), then THETA PHI and the gain names.
  size_t names = i;
  for (; names < lines.size() && names < heading + 6; ++names) {
    std::vector<std::string> tokens = Tokens(lines[names]);
    if (!tokens.empty() && tokens[0] == "THETA") break;
  }
  if (names >= lines.size() || names >= heading + 6) return i;
  for (size_t j = heading + 1; j < names; ++j) {
    if (lines[j].find("DIRECTIVE GAINS") != std::string::npos) section.directive = true;
  }
  std::vector<std::string> tokens = Tokens(lines[names]);
  for (size_t k = 2; k < tokens.size() && k < 5; ++k) section.gainColumns.push_back(tokens[k]);
  // The units line (DEGREES DEGREES DB ...) comes next; rows run to a blank line.
  i = names + 2;
  for (; i < lines.size() && !IsBlank(lines[i]); ++i) {
    tokens = Tokens(lines[i]);
    PatternRow row;
    row.line = static_cast<int>(i) + 1;
    std::optional<long> theta = tokens.size() >= 5 ? ParseAngle(tokens[0]) : std::nullopt;
    std::optional<long> phi = tokens.size() >= 5 ? ParseAngle(tokens[1]) : std::nullopt;
    if (!theta || !phi) {
      if (section.faultyLine == 0) section.faultyLine = row.line;
      continue;
    }
    row.theta = *theta;
    row.phi = *phi;
    row.gains.assign(tokens.begin() + 2, tokens.begin() + 5);
    section.rows.push_back(std::move(row));
  }
  return i;
}

std::vector<PatternSection> ReadSections(const std::vector<std::string>& lines) {
  std::vector<PatternSection> sections;
  std::string frequency;
  std::string environment;
  for (size_t i = 0; i < lines.size();) {
    const std::string& line = lines[i];
    if (line.find("RADIATION PATTERNS") != std::string::npos) {
      PatternSection section;
      section.frequency = frequency;
      section.environment = environment;
      i = ReadSection(lines, i, section);
      sections.push_back(std::move(section));
      continue;
    }
    // "FREQUENCY : 1.4400E+02 MHz" below the "--- FREQUENCY ---" heading.
    size_t at = line.find("FREQUENCY");
    if (at != std::string::npos) {
      std::vector<std::string> tokens = Tokens(std::string_view(line).substr(at + 9));
      if (tokens.size() >= 2 && tokens[0] == ":") frequency = tokens[1];
      if (tokens.size() >= 1 && tokens[0].size() > 1 && tokens[0][0] == ':') {
        frequency = tokens[0].substr(1);
      }
    }
    // The environment is named on the first line below its heading, e.g.
    // "FREE SPACE" or "PERFECT GROUND".
    if (line.find("ANTENNA ENVIRONMENT") != std::string::npos && i + 1 < lines.size()) {
      std::vector<std::string> tokens = Tokens(lines[i + 1]);
      environment.clear();
      for (const std::string& token : tokens) {
        if (!environment.empty()) environment += ' ';
        environment += token;
      }
    }
    ++i;
  }
  return sections;
}

struct Extent {
  long thetaMin = 0, thetaMax = 0, phiMin = 0, phiMax = 0;
  long thetaStep = 0, phiStep = 0;  // smallest gap between distinct values
};

long SmallestGap(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  long gap = 0;
  for (size_t k = 1; k < values.size(); ++k) {
    long d = values[k] - values[k - 1];
    if (d > 0 && (gap == 0 || d < gap)) gap = d;
  }
  return gap;
}

Extent Measure(const PatternSection& section) {
  Extent extent;
  std::vector<long> thetas, phis;
  for (const PatternRow& row : section.rows) {
    thetas.push_back(row.theta);
    phis.push_back(row.phi);
  }
  extent.thetaMin = *std::min_element(thetas.begin(), thetas.end());
  extent.thetaMax = *std::max_element(thetas.begin(), thetas.end());
  extent.phiMin = *std::min_element(phis.begin(), phis.end());
  extent.phiMax = *std::max_element(phis.begin(), phis.end());
  extent.thetaStep = SmallestGap(std::move(thetas));
  extent.phiStep = SmallestGap(std::move(phis));
  return extent;
}

bool CoversSphere(const Extent& e) {
  return e.thetaMin == 0 && e.thetaMax == 18000 && e.phiMin == 0 && e.phiStep > 0 &&
         e.phiMax >= 36000 - e.phiStep;
}

struct Table {
  int step = 0;
  std::string frequency;
  bool directive = false;
  // gains[elevation index][azimuth index]: vertical, horizontal, total.
  std::vector<std::vector<std::vector<double>>> gains;
};

std::optional<Table> ChoosePattern(const std::vector<PatternSection>& sections, Failure& failure) {
  std::string passedOver;  // why a full-sphere pattern before was not usable
  bool overGround = false;
  for (const PatternSection& section : sections) {
    if (!section.environment.empty() && section.environment != "FREE SPACE") overGround = true;
    if (section.rows.empty()) continue;
    Extent extent = Measure(section);
    if (!CoversSphere(extent)) continue;
    std::string where = "the pattern at line " + std::to_string(section.line);
    if (section.gainColumns != std::vector<std::string>{"VERTC", "HORIZ", "TOTAL"}) {
      // Major/minor-axis gains (RP card XNDA with X = 0) are not the
      // vertical and horizontal gains the table's columns hold.
      if (passedOver.empty() && !section.gainColumns.empty() && section.gainColumns[0] == "MAJOR") {
        passedOver = where + " gives major/minor-axis gains; set X = 1 in the RP card's XNDA field";
      } else if (passedOver.empty()) {
        std::string names;
        for (const std::string& name : section.gainColumns) names += " " + Printable(name);
        passedOver = where + " has the gain columns" + names + ", not VERTC HORIZ TOTAL";
      }
      continue;
    }
    if (section.faultyLine != 0) {
      failure.message = "line " + std::to_string(section.faultyLine) +
                        ": a pattern row must hold theta, phi and three gains";
      return std::nullopt;
    }
    if (extent.thetaStep != extent.phiStep) {
      failure.message = where + " steps theta by " + AngleText(extent.thetaStep) +
                        " and phi by " + AngleText(extent.phiStep) +
                        " degrees; both steps must be the same";
      return std::nullopt;
    }
    long step = extent.phiStep;
    if (step != 100 && step != 200 && step != 300) {
      failure.message = where + " has a step of " + AngleText(step) +
                        " degrees; only 1, 2 or 3 can be used";
      return std::nullopt;
    }
    int count = static_cast<int>(36000 / step);
    int slices = static_cast<int>(18000 / step) + 1;
    Table table;
    table.step = static_cast<int>(step / 100);
    table.frequency = section.frequency;
    table.directive = section.directive;
    table.gains.assign(slices, std::vector<std::vector<double>>(count));
    for (const PatternRow& row : section.rows) {
      if (row.phi >= 36000) continue;  // phi 360 repeats phi 0
      // An RP card's grid is uniform, so this only guards the cell index
      // against a hand-edited file.
      if (row.theta % step != 0 || row.phi % step != 0) {
        failure.message = "line " + std::to_string(row.line) + ": theta " + AngleText(row.theta) +
                          ", phi " + AngleText(row.phi) + " is off the " + AngleText(step) +
                          "-degree grid";
        return std::nullopt;
      }
      std::vector<double> values;
      for (const std::string& gain : row.gains) {
        std::optional<double> value = ParseDecimal(gain);
        if (!value) {
          failure.message = "line " + std::to_string(row.line) + ": gain \"" + Printable(gain) +
                            "\" does not parse";
          return std::nullopt;
        }
        values.push_back(*value);
      }
      // Elevation -90 (theta 180) is the first slice.
      std::vector<double>& cell = table.gains[(18000 - row.theta) / step][row.phi / step];
      if (cell.empty()) cell = std::move(values);
    }
    for (int e = 0; e < slices; ++e) {
      for (int a = 0; a < count; ++a) {
        if (table.gains[e][a].empty()) {
          failure.message = where + " has no gain for theta " +
                            AngleText(18000 - static_cast<long>(e) * step) + ", phi " +
                            AngleText(static_cast<long>(a) * step);
          return std::nullopt;
        }
      }
    }
    return table;
  }
  if (!passedOver.empty()) {
    failure.message = passedOver;
  } else {
    failure.message =
        "no radiation pattern covers the whole sphere (theta 0 to 180, phi 0 to 360 - step)";
    // Over a ground nec2c stops at the horizon (theta 90), so such a model can
    // never give the lower half VELK integrates the earth's noise over.
    if (overGround) failure.message += "; over a ground only the upper half exists, use free space";
  }
  return std::nullopt;
}

std::string FrequencyText(const std::string& printed) {
  std::optional<double> mhz = ParseDecimal(printed);
  if (!mhz) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g MHz", *mhz);
  return text;
}

std::string FormatTable(const Table& table, std::string_view inputName) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  char text[128];
  line("Far-field table written by nec2table from a nec2c run");
  line("Input file: " + Printable(inputName));
  line("Frequency: " + FrequencyText(table.frequency));
  std::snprintf(text, sizeof text, "Step: %d degrees in elevation and azimuth", table.step);
  line(text);
  line(std::string("Free space; ") + (table.directive ? "directive" : "power") +
       " gains in dBi; -999.99 where there is no field");
  line("Elevation = 90 - theta, azimuth = phi");
  line("One slice per elevation from -90 to 90, one row per azimuth from 0 to 360 - step");
  line("");
  line("");
  int step = table.step;
  for (size_t e = 0; e < table.gains.size(); ++e) {
    line("");
    std::snprintf(text, sizeof text, "%-35s%d", "Elevation angle, degrees:",
                  -90 + static_cast<int>(e) * step);
    line(text);
    line("  Azimuth    Vert dBi   Horiz dBi   Total dBi");
    for (size_t a = 0; a < table.gains[e].size(); ++a) {
      const std::vector<double>& g = table.gains[e][a];
      std::snprintf(text, sizeof text, "%9d%12.2f%12.2f%12.2f", static_cast<int>(a) * step, g[0],
                    g[1], g[2]);
      line(text);
    }
    line("");
  }
  return out;
}

bool ReadWholeFile(const char* name, std::string& text, Failure& failure) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    failure.message = std::string("cannot open ") + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    failure.message = std::string(name) + " is not a regular file";
    close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure.message = std::string("cannot read ") + name + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The temporary file stands in OUTPUT's own directory, so that the rename is
// one atomic step on one file system.
bool WriteTable(const std::string& name, const std::string& text, Failure& failure) {
  std::string temporary = name + ".XXXXXX";
  std::vector<char> path(temporary.begin(), temporary.end());
  path.push_back('\0');
  int fd = mkstemp(path.data());
  if (fd < 0) {
    failure.message = "cannot write " + name + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private (0600); a table is an ordinary file.
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(path.data(), name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(path.data());
    failure.message = "cannot write " + name + ": " + std::strerror(error);
  }
  return ok;
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", ProgramName.data());
    return 1;
  }
  Failure failure;
  std::string input;
  if (!ReadWholeFile(argv[1], input, failure)) {
    std::fprintf(stderr, "%s: %s\n", ProgramName.data(), failure.message.c_str());
    return 1;
  }
  std::optional<Table> table = ChoosePattern(ReadSections(SplitLines(input)), failure);
  if (!table) {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName.data(), argv[1], failure.message.c_str());
    return 1;
  }
  if (!WriteTable(argv[2], FormatTable(*table, argv[1]), failure)) {
    std::fprintf(stderr, "%s: %s\n", ProgramName.data(), failure.message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace velk

int main(int argc, char** argv) { return velk::Run(argc, argv); }

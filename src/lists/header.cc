// The header block. Each line is built whole and written with one WriteLine;
// the colour list carries the same visible characters as the plain list, with
// ANSI colour sequences between them, and draws line 4 between double sides.
#include "lists/header.h"

#include <algorithm>
#include <string>

#include "dosfs/channel_plan.h"
#include "lists/list_names.h"
#include "support/clock_text.h"
#include "support/values.h"

namespace zorvi {
namespace {

// Code page 437 box characters.
constexpr char kDownRightDouble = '\xC9';   // top left corner
constexpr char kHorizontalDouble = '\xCD';  // double rule
constexpr char kDownLeftDouble = '\xBB';    // top right corner
constexpr char kVerticalDouble = '\xBA';    // double side
constexpr char kRuleStartLeft = '\xC7';     // double side meeting a single rule
constexpr char kHorizontalSingle = '\xC4';  // single rule
constexpr char kRuleEndRight = '\xB6';      // single rule meeting a double side
constexpr char kTeeRight = '\xCC';          // left side of the middle border
constexpr char kTeeDown = '\xCB';           // column separator below the middle border
constexpr char kTeeLeft = '\xB9';           // right side of the middle border
constexpr char kUpRightDouble = '\xC8';     // bottom left corner
constexpr char kTeeUp = '\xCA';             // column separator in the bottom border
constexpr char kUpLeftDouble = '\xBC';      // bottom right corner

constexpr std::string_view kFrameColour = "\x1B[0;32;40;1m";
constexpr std::string_view kSiteColour = "\x1B[0;34;47;1m";
constexpr std::string_view kDescriptionColour = "\x1B[0;36;41;1m";
constexpr std::string_view kStatusCaptionColour = "\x1B[0;33;40;1m";
constexpr std::string_view kTotalsLabelColour = "\x1B[0;35;40;1m";
constexpr std::string_view kNumberColour = "\x1B[0;36;40m";
constexpr std::string_view kBodyColour = "\x1B[37;40;1m";

// The online column is 11 wide after the label, the other two 20 wide.
constexpr int kOnlineWidth = 11;
constexpr int kOtherWidth = 20;

std::string Repeat(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

std::string Rule() {
  return kRuleStartLeft + Repeat(kHeaderTextWidth, kHorizontalSingle) + kRuleEndRight;
}

std::string MiddleBorder() {
  return kTeeRight + Repeat(11, kHorizontalDouble) + kTeeDown + Repeat(8, kHorizontalDouble) +
         kTeeDown + Repeat(9, kHorizontalDouble) + kTeeDown + Repeat(46, kHorizontalDouble) +
         kTeeLeft;
}

std::string_view Cut(std::string_view text) {
  return text.substr(0, std::min<std::size_t>(text.size(), kHeaderTextWidth));
}

// A number after its fill: the fill makes the number end in the column's last
// position; a number text longer than the column gets no fill.
std::string FilledNumber(const std::string& number_text, int width) {
  const int digits = static_cast<int>(TrimLeft(number_text).size());
  return Repeat(std::max(0, width - digits), ' ') + number_text;
}

std::string FileCounts(const ListTotals& totals) {
  return FilledNumber(NumberText(totals.online_files), kOnlineWidth) +
         FilledNumber(NumberText(totals.offline_files), kOtherWidth) +
         FilledNumber(NumberText(totals.deleted_files), kOtherWidth);
}

std::string ByteTotals(const ListTotals& totals) {
  return FilledNumber(NumberText(totals.online_bytes), kOnlineWidth) +
         FilledNumber(NumberText(totals.offline_bytes), kOtherWidth) +
         FilledNumber(NumberText(totals.deleted_bytes), kOtherWidth);
}

std::string DateLine(const HeaderFields& fields) {
  std::string line(1, kVerticalDouble);
  line += Repeat(18, ' ');
  line += "Last Updated on: ";
  line += fields.date_text;
  line += " at ";
  line += fields.time_text;
  line += Repeat(20, ' ');
  line += kVerticalDouble;
  return line;
}

void WriteList(Channels& channels, int channel, const HeaderBlock& lines) {
  for (const std::string& line : lines) channels.WriteLine(channel, line);
}

}  // namespace

std::string_view ColourListStart() {
  static const std::string start = std::string(kFrameColour) + HeaderTopBorder().substr(0, 1);
  return start;
}

const std::string& HeaderTopBorder() {
  static const std::string border =
      kDownRightDouble + Repeat(kHeaderTextWidth, kHorizontalDouble) + kDownLeftDouble;
  return border;
}

const std::string& HeaderBottomBorder() {
  static const std::string border = kUpRightDouble + Repeat(11, kHorizontalDouble) + kTeeUp +
                                    Repeat(8, kHorizontalDouble) + kTeeUp +
                                    Repeat(9, kHorizontalDouble) + kTeeUp +
                                    Repeat(46, kHorizontalDouble) + kUpLeftDouble;
  return border;
}

CentreFills CentreFillsFor(std::string_view text) {
  // Single-precision, as the lengths are taken.
  const float length = static_cast<float>(Cut(text).size());
  const float half = (78.0f - length) / 2.0f;
  return {RoundToInt16(half - 1.0f), RoundToInt16(78.0f - half - length)};
}

HeaderBlock PlainHeaderLines(const HeaderFields& fields) {
  const std::string_view site = Cut(fields.site_name);
  const std::string_view description = Cut(fields.description);
  const CentreFills site_fills = CentreFillsFor(site);
  const CentreFills description_fills = CentreFillsFor(description);
  const std::string side(1, kVerticalDouble);
  HeaderBlock lines;
  lines[0] = HeaderTopBorder();
  lines[1] = side + Repeat(site_fills.before, ' ') + std::string(site) +
             Repeat(site_fills.after, ' ') + side;
  lines[2] = Rule();
  lines[3] = kRuleStartLeft + Repeat(description_fills.before, kHorizontalSingle) +
             std::string(description) + Repeat(description_fills.after, kHorizontalSingle) +
             kRuleEndRight;
  lines[4] = Rule();
  lines[5] = DateLine(fields);
  lines[6] = Rule();
  lines[7] = side + Repeat(19, ' ') + "ONLINE" + Repeat(13, ' ') + "OFF-LINE" + Repeat(14, ' ') +
             "DELETED" + Repeat(10, ' ') + side;
  lines[8] = side + " Total Files:" + FileCounts(fields.totals) + Repeat(10, ' ') + side;
  lines[9] = side + " Total Bytes:" + ByteTotals(fields.totals) + Repeat(10, ' ') + side;
  lines[10] = MiddleBorder();
  lines[11] = side + "    FILE   " + side + " LENGTH " + side + "  DATE   " + side +
              "   DESCRIPTION                  ZORVI v:2.1   " + side;
  lines[12] = HeaderBottomBorder();
  lines[13] = " ";
  return lines;
}

HeaderBlock ColourHeaderLines(const HeaderFields& fields, std::string_view caption_colour,
                              std::string_view rule_colour) {
  const std::string_view site = Cut(fields.site_name);
  const std::string_view description = Cut(fields.description);
  const CentreFills site_fills = CentreFillsFor(site);
  const CentreFills description_fills = CentreFillsFor(description);
  const std::string side(1, kVerticalDouble);
  const std::string frame(kFrameColour);
  const std::string caption(caption_colour);
  const std::string rule(rule_colour);
  HeaderBlock lines;
  lines[0] = frame + HeaderTopBorder();
  lines[1] = side + Repeat(site_fills.before, ' ') + std::string(kSiteColour) + std::string(site) +
             frame + Repeat(site_fills.after, ' ') + side;
  lines[2] = Rule();
  lines[3] = side + Repeat(description_fills.before, kHorizontalSingle) +
             std::string(kDescriptionColour) + std::string(description) + frame +
             Repeat(description_fills.after, kHorizontalSingle) + side;
  lines[4] = Rule();
  lines[5] = DateLine(fields);
  lines[6] = Rule();
  lines[7] = side + Repeat(19, ' ') + std::string(kStatusCaptionColour) + "ONLINE" +
             Repeat(13, ' ') + "OFF-LINE" + Repeat(14, ' ') + "DELETED" + frame + Repeat(10, ' ') +
             side;
  lines[8] = side + std::string(kTotalsLabelColour) + " Total Files:" + std::string(kNumberColour) +
             FileCounts(fields.totals) + frame + Repeat(10, ' ') + side;
  lines[9] = side + std::string(kTotalsLabelColour) + " Total Bytes:" + std::string(kNumberColour) +
             ByteTotals(fields.totals) + frame + Repeat(10, ' ') + side;
  lines[10] = MiddleBorder();
  lines[11] = side + caption + "    FILE   " + rule + side + caption + " LENGTH" + rule + " " +
              side + caption + "  DATE  " + rule + " " + side + " " + caption +
              "  DESCRIPTION                  ZORVI v:2.1  " + rule + " " + side;
  lines[12] = HeaderBottomBorder();
  lines[13] = std::string(kBodyColour);
  return lines;
}

namespace {

// The 14 header lines on each of the two open lists.
void WriteHeaders(Channels& channels, Clock& clock, const ListOutputs& outputs, HeaderFields fields,
                  std::string_view caption_colour, std::string_view rule_colour) {
  // The date and time are read when each list's header is written.
  LocalTime now = clock.Now();
  std::string date = DateText(now);
  std::string time = TimeText(now);
  fields.date_text = date;
  fields.time_text = time;
  WriteList(channels, outputs.plain_channel, PlainHeaderLines(fields));

  now = clock.Now();
  date = DateText(now);
  time = TimeText(now);
  fields.date_text = date;
  fields.time_text = time;
  WriteList(channels, outputs.colour_channel,
            ColourHeaderLines(fields, caption_colour, rule_colour));
}

}  // namespace

ListOutputs WriteHeaderBlock(Channels& channels, Clock& clock, std::string_view site_name,
                             std::string_view description, std::string_view list_path,
                             const ListTotals& totals, std::string_view caption_colour,
                             std::string_view rule_colour) {
  const ListOutputs outputs;
  channels.OpenOutput(outputs.plain_channel, list_path, "plain list");
  channels.OpenOutput(outputs.colour_channel, ColourListName(list_path), "colour list");
  WriteHeaders(channels, clock, outputs, {site_name, description, totals, {}, {}}, caption_colour,
               rule_colour);
  return outputs;
}

ListOutputs WriteHeaderBlock(Channels& channels, Clock& clock, std::string_view site_name,
                             std::string_view description, const ResolvedPath& list,
                             const ResolvedPath& colour, const ListTotals& totals,
                             std::string_view caption_colour, std::string_view rule_colour) {
  const ListOutputs outputs;
  channels.OpenOutput(outputs.plain_channel, list, "plain list");
  channels.OpenOutput(outputs.colour_channel, colour, "colour list");
  WriteHeaders(channels, clock, outputs, {site_name, description, totals, {}, {}}, caption_colour,
               rule_colour);
  return outputs;
}

}  // namespace zorvi

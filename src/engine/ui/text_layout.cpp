/*
 * Turns a string into positioned quads for glyphs and icons, along with its plain text, line count
 * and bounds. The text is read into a flat list of items, the items get their advances, the list
 * is cut into lines, and the lines are aligned in the rectangle. Each step reads what the one
 * before it wrote, so their order is fixed. Coordinates grow upwards from the rectangle's
 * lower-left corner.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/ui/font.h"
#include "engine/ui/sprite_set.h"

namespace engine {
namespace {

struct Item {
  std::uint32_t codepoint = 0;  // 0 for an icon
  int sprite = -1;
  glm::vec4 color{1.0f};
  // True when a colour tag gave the colour; otherwise the colour is still the default white.
  bool tagged = false;
  bool newline = false;
  // Set by MeasureAdvances; a newline keeps 0 and so adds no width.
  float advance = 0.0f;
  const Glyph* glyph = nullptr;
};

// Reads one character at s[i] and moves i past it by at least one byte, so a loop over the text
// ends even on malformed input. The caller must ensure i < s.size().
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> std::uint32_t {
    // A sequence cut off by the end of the text reads its missing bytes as zero instead of running
    // past the view; i may then end up beyond s.size().
    return i + k < s.size() ? (static_cast<unsigned char>(s[i + k]) & 0x3Fu) : 0u;
  };
  std::uint32_t cp;
  if (c < 0x80) {
    cp = c;
    i += 1;
  } else if ((c >> 5) == 0x6) {
    cp = ((c & 0x1Fu) << 6) | cont(1);
    i += 2;
  } else if ((c >> 4) == 0xE) {
    cp = ((c & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
    i += 3;
  } else if ((c >> 3) == 0x1E) {
    cp = ((c & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
    i += 4;
  } else {
    // A byte that cannot start a character becomes the replacement character, and reading resumes
    // at the very next byte.
    cp = 0xFFFD;
    i += 1;
  }
  return cp;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC, for example, is split into 2, 2 and 2C and written as E2 82 AC.
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

bool ParseInt(std::string_view v, int& out) {
  v = Unquote(v);
  if (v.empty()) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Stopping here keeps n far below the int limit, however many digits follow.
    if (n > 1000000) return false;
  }
  out = n;
  return true;
}

// Handles the tag at s[i] == '<'; returns false if it is no tag we know (then it is shown as text).
bool ParseTag(std::string_view s, std::size_t& i, std::vector<glm::vec4>& colors, std::vector<Item>& items) {
  // Each path that returns false does so before touching i, colors or items, so the caller can
  // show the '<' as plain text and go on from there.
  const std::size_t close = s.find('>', i);
  if (close == std::string_view::npos) return false;
  const std::string_view body = s.substr(i + 1, close - i - 1);
  auto named = [&](std::string_view name) { return body == name; };
  if (body.rfind("color=", 0) == 0) {
    glm::vec4 c;
    if (!ParseTextColor(Unquote(body.substr(6)), c)) return false;
    colors.push_back(c);
  } else if (named("/color")) {
    // A closing tag with no open colour is swallowed without effect; nested colours return to the
    // one outside.
    if (!colors.empty()) colors.pop_back();
  } else if (body.rfind("sprite=", 0) == 0 || body.rfind("sprite index=", 0) == 0) {
    int n = 0;
    if (!ParseInt(body.substr(body.find('=') + 1), n)) return false;
    Item item;
    item.sprite = n;
    items.push_back(item);
  } else if (named("br")) {
    Item item;
    item.newline = true;
    items.push_back(item);
  } else if (!(named("b") || named("/b") || named("i") || named("/i"))) {
    return false;
  }
  i = close + 1;
  return true;
}

}  // namespace

bool ParseTextColor(std::string_view text, glm::vec4& out) {
  if (!text.empty() && text[0] == '#') {
    const std::string_view hex = text.substr(1);
    // Only the first eight digits are stored; a longer string matches none of the lengths below
    // and is refused. "#f80" gives 1, 8/15 and 0 with full alpha.
    int d[8];
    for (std::size_t k = 0; k < hex.size() && k < 8; ++k)
      if ((d[k] = HexDigit(hex[k])) < 0) return false;
    if (hex.size() == 3) {
      out = glm::vec4(d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, 1.0f);
      return true;
    }
    if (hex.size() == 6 || hex.size() == 8) {
      out = glm::vec4((d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f,
                      hex.size() == 8 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f);
      return true;
    }
    return false;
  }
  struct Named {
    const char* name;
    glm::vec4 color;
  };
  static const Named names[] = {
      {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},        {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.5f, 0, 1}},   {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}};
  // The names match exactly, so "Red" is not found.
  for (const Named& n : names)
    if (text == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

namespace {

// A laid-out line: items [begin, end) and their width.
struct Line {
  std::size_t begin, end;
  float width;
};

// A no-break space (U+00A0) is not blank here, so lines do not wrap at it.
bool IsBlank(const Item& it) { return it.sprite < 0 && (it.codepoint == ' ' || it.codepoint == '\t'); }

// The width of items [b, e); trailing blanks take no room.
float WidthOf(const std::vector<Item>& items, std::size_t b, std::size_t e) {
  while (e > b && IsBlank(items[e - 1])) --e;
  float w = 0.0f;
  for (std::size_t k = b; k < e; ++k) w += items[k].advance;
  return w;
}

// Step 1: the characters and icons of the text with their colours, and the caret.
void ReadItems(const TextLayoutKey& key, std::vector<Item>& items, std::vector<glm::vec4>& colors) {
  const std::string_view s = key.text;
  items.clear();
  colors.clear();
  for (std::size_t i = 0; i < s.size();) {
    if (key.richText && s[i] == '<') {
      const std::size_t before = items.size();
      if (ParseTag(s, i, colors, items)) {
        // Only the items this tag added, an icon or a line break, take the current colour; a
        // colour tag adds none and affects what follows.
        for (std::size_t k = before; k < items.size(); ++k) {
          if (!colors.empty()) {
            items[k].color = colors.back();
            items[k].tagged = true;
          }
        }
        continue;
      }
    }
    Item item;
    item.codepoint = DecodeUtf8(s, i);
    if (item.codepoint == '\n') item.newline = true;
    // The decoder has already moved i past the carriage return, so "\r\n" yields a single newline
    // item.
    if (item.codepoint == '\r') continue;
    if (!colors.empty()) {
      item.color = colors.back();
      item.tagged = true;
    }
    items.push_back(item);
  }
  // The caret joins as an ordinary last item, so it is measured, wrapped and placed like any other
  // character, in the untagged colour.
  if (key.caret) {
    Item caret;
    caret.codepoint = '|';
    items.push_back(caret);
  }
}

// Step 2: how far each item moves the pen (kerning included), and the plain text.
void MeasureAdvances(float size, Font& font, const SpriteSet* sprites, std::vector<Item>& items, std::string& plainText) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    Item& it = items[k];
    if (it.newline) {
      plainText += '\n';
      continue;
    }
    if (it.sprite >= 0) {
      const Sprite* sp = sprites ? sprites->Get(it.sprite) : nullptr;
      // At size 20 an icon of aspect 1.5 advances 30 + 1.6 = 31.6, the second part being a gap
      // after it. An unknown icon takes no room.
      it.advance = sp ? size * sp->aspect() + size * 0.08f : 0.0f;  // an icon is as tall as the font size
      AppendUtf8(plainText, 0xFFFC);
      continue;
    }
    // The address is kept until the quads are placed, so the glyph must stay where it is while
    // later ones are fetched.
    it.glyph = &font.GetGlyph(it.codepoint);
    it.advance = it.glyph->advance * size;
    // Kerning is known only once the right-hand glyph is, so it is added to the item before. Icons
    // and newlines have no glyph and therefore break the pair.
    if (k > 0 && items[k - 1].glyph && !items[k - 1].newline)
      items[k - 1].advance += font.Kerning(*items[k - 1].glyph, *it.glyph) * size;
    AppendUtf8(plainText, it.codepoint);
  }
}

// Step 3: the lines, broken at newlines and, when the rectangle is too narrow, wrapped at blanks.
void BreakLines(const TextLayoutKey& key, const std::vector<Item>& items, std::vector<Line>& lines) {
  lines.clear();
  const float maxWidth = key.rectSize.x;
  std::size_t begin = 0;
  // The equality lets an empty text, or one ending in a newline, still produce an empty last line.
  // There is thus at least one line, which the block height in PlaceLines relies on.
  while (begin <= items.size()) {
    std::size_t k = begin;
    float w = 0.0f;
    std::size_t lastBlank = std::string::npos;
    bool broke = false;
    for (; k < items.size(); ++k) {
      if (items[k].newline) break;
      if (IsBlank(items[k])) lastBlank = k;
      // The test k > begin puts at least one item on every wrapped line, so the loop advances even
      // if a single glyph is wider than the rectangle. Blanks never trigger a wrap, and the small
      // tolerance keeps rounding from breaking a line that just fits.
      if (key.wordWrap && maxWidth > 0.0f && k > begin && !IsBlank(items[k]) && w + items[k].advance > maxWidth + 0.01f) {
        broke = true;
        break;
      }
      w += items[k].advance;
    }
    if (broke) {
      // With items 10 wide and a limit of 35, "ab cd" overflows at 'c' (40); the blank at 2 ends
      // the line, and the next starts at 3. A word with no blank before it is cut at k.
      std::size_t end = (lastBlank != std::string::npos && lastBlank > begin) ? lastBlank : k;
      lines.push_back({begin, end, WidthOf(items, begin, end)});
      begin = end;
      while (begin < items.size() && IsBlank(items[begin])) ++begin;  // the blank that broke the line
      continue;
    }
    lines.push_back({begin, k, WidthOf(items, begin, k)});
    if (k >= items.size()) break;
    begin = k + 1;  // past the newline
  }
}

// Step 4, for one line: a quad for every visible glyph and every known icon, from the pen at x.
void PlaceLine(const Line& line, float x, float baseline, float size, const Font& font, const SpriteSet* sprites,
               const std::vector<Item>& items, std::vector<TextQuad>& quads) {
  for (std::size_t k = line.begin; k < line.end; ++k) {
    const Item& it = items[k];
    if (it.sprite >= 0) {
      const Sprite* sp = sprites ? sprites->Get(it.sprite) : nullptr;
      if (sp) {
        TextQuad q;
        q.sprite = it.sprite;
        // The icon's bottom sits at 0.6 of the font's descent: with a descent of -0.2 and size 20,
        // that is 2.4 below the baseline.
        q.min = glm::vec2(x, baseline + size * font.descent() * 0.6f);
        q.max = q.min + glm::vec2(size * sp->aspect(), size);
        q.uv = sp->uvRect();
        quads.push_back(q);
      }
    } else if (it.glyph && it.glyph->visible) {
      TextQuad q;
      // Glyph bounds are measured in font sizes from the pen on the baseline, hence the scaling
      // before they are added.
      q.min = glm::vec2(x, baseline) + it.glyph->min * size;
      q.max = glm::vec2(x, baseline) + it.glyph->max * size;
      q.uv = it.glyph->uv;
      q.color = it.color;
      q.tagged = it.tagged;
      quads.push_back(q);
    }
    // Items without a quad still move the pen, so blanks keep their width.
    x += it.advance;
  }
}

// Step 4: the lines aligned in the rectangle, their quads and the bounds of the text.
void PlaceLines(const TextLayoutKey& key, const Font& font, const SpriteSet* sprites, const std::vector<Item>& items,
                const std::vector<Line>& lines, TextLayout& out) {
  const float size = key.fontSize;
  const float lineHeight = size * (font.lineHeight() + key.lineSpacing);
  const float blockHeight = size * (font.ascent() - font.descent()) + float(lines.size() - 1) * lineHeight;
  // An alignment of 5, for example, gives column 2 and row 1: right and middle.
  const int column = key.alignment % 3;  // 0 left, 1 centre, 2 right
  const int row = key.alignment / 3;     // 0 top, 1 middle, 2 bottom
  float top = key.rectSize.y;
  // For a rectangle 100 high and a block of 40, the middle row starts at 70, leaving 30 above and
  // below; the bottom row starts at 40, so the block ends at 0.
  if (row == 1) top = (key.rectSize.y + blockHeight) * 0.5f;
  if (row == 2) top = blockHeight;
  out.lineCount = int(lines.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const float baseline = top - size * font.ascent() - float(l) * lineHeight;
    float x = 0.0f;
    if (column == 1) x = (key.rectSize.x - line.width) * 0.5f;
    if (column == 2) x = key.rectSize.x - line.width;
    const glm::vec2 lineMin(x, baseline + size * font.descent());
    const glm::vec2 lineMax(x + line.width, baseline + size * font.ascent());
    // The first line sets the bounds outright; merging it with the initial zeros would stretch
    // them to the rectangle's corner.
    out.textMin = l == 0 ? lineMin : glm::min(out.textMin, lineMin);
    out.textMax = l == 0 ? lineMax : glm::max(out.textMax, lineMax);
    PlaceLine(line, x, baseline, size, font, sprites, items, out.quads);
  }
}

}  // namespace

void LayoutText(const TextLayoutKey& key, Font& font, const SpriteSet* sprites, TextLayout& out) {
  out.quads.clear();
  out.plainText.clear();
  out.lineCount = 0;
  out.textMin = out.textMax = glm::vec2(0.0f);
  // Kept from call to call, so that laying out a text again allocates nothing.
  thread_local std::vector<Item> items;
  // These lists are shared by all calls on a thread, so a layout must finish before another starts
  // on the same thread; the steps clear them before filling.
  thread_local std::vector<glm::vec4> colors;
  thread_local std::vector<Line> lines;
  ReadItems(key, items, colors);
  MeasureAdvances(key.fontSize, font, sprites, items, out.plainText);
  BreakLines(key, items, lines);
  PlaceLines(key, font, sprites, items, lines, out);
}

}  // namespace engine

// Reading assets/screens.json: styles, then the element tree, then the check that the tree fills
// every field of the gameplay controller that the screens serve.

#include "content/screens/screens.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "content/readers/assets.h"
#include "content/builders/city_map.h"
#include "content/readers/json_reader.h"
#include "engine/core/compat.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec4;

// Bounds the recursion of read_children and read_element. The top list is depth 0, so a list at
// depth 16 is still read and one at 17 is refused.
constexpr std::size_t kMaxDepth = 16;
// Sizes run from 0 to this value, offsets from its negative to it.
constexpr float kLayoutLimit = 10000.0F;

// The position in this list is cast straight to engine::TextAlignment, so the order must follow
// that enum.
constexpr std::array<std::string_view, 9> kAlignments{"upper_left",  "upper_center",  "upper_right",
                                                      "middle_left", "middle_center", "middle_right",
                                                      "lower_left",  "lower_center",  "lower_right"};
// Cast by position to engine::FillMethod, so the order matters here as well.
constexpr std::array<std::string_view, 4> kFillMethods{"none", "horizontal", "vertical", "radial"};
// read_name takes position 1 as hidden and position 0 as the default.
constexpr std::array<std::string_view, 2> kStartStates{"shown", "hidden"};

/// A named look that elements start from; their own values win.
struct Style {
  std::string name;
  // An empty optional means the style says nothing about that value, which differs from giving it
  // as 0.
  std::optional<Vec4> color;
  std::optional<float> alpha;
  std::optional<Vec4> text_color;
  std::optional<int> font_size;
  std::optional<engine::TextAlignment> align;
};

/// Reads `f` into `out` when it is present; false once a problem was reported.
template <class T, class Read>
bool read_optional(const Field& f, std::optional<T>& out, Read read) {
  // An absent field leaves `out` as the caller set it, so a caller that wants a default fills it
  // in first. A caller that passes an empty optional must expect it to be empty even when this
  // returns true.
  if (!f.present()) return true;
  out = read(f);
  return out.has_value();
}

std::optional<engine::TextAlignment> read_align(const Field& f) {
  const auto i = f.one_of(kAlignments, "alignment");
  if (!i) return std::nullopt;
  return static_cast<engine::TextAlignment>(*i);
}

std::optional<float> read_alpha(const Field& f) { return f.number(0.0F, 1.0F); }
/// A point of the parent as fractions of its size.
std::optional<Vec2> read_fraction(const Field& f) { return f.vec2(0.0F, 1.0F); }
/// Reference pixels.
std::optional<Vec2> read_offset(const Field& f) { return f.vec2(-kLayoutLimit, kLayoutLimit); }
std::optional<int> read_font_size(const Field& f) { return f.integer(6, 200); }
std::optional<Vec4> read_color(const Field& f) { return f.color(); }

std::optional<Style> read_style(const Field& f) {
  if (!f.object({"name", "color", "alpha", "text_color", "font_size", "align"})) return std::nullopt;
  Style s;
  const auto name = f["name"].string();
  if (!name) return std::nullopt;
  s.name = *name;
  // The chain stops at the first value that cannot be read, so later ones are not looked at.
  const bool ok = read_optional(f["color"], s.color, read_color) && read_optional(f["alpha"], s.alpha, read_alpha) &&
                  read_optional(f["text_color"], s.text_color, read_color) &&
                  read_optional(f["font_size"], s.font_size, read_font_size) &&
                  read_optional(f["align"], s.align, read_align);
  if (!ok) return std::nullopt;
  return s;
}

// Accepts two ways of writing a rectangle and turns both into anchors with offsets: a box of given
// size around one anchor point, or a stretch between two anchors. The presence of "anchor" decides
// which one is read.
std::optional<ElementRect> read_rect(const Field& f) {
  if (!f.object({"anchor", "size", "position", "pivot", "anchor_min", "anchor_max", "offset_min", "offset_max"})) {
    return std::nullopt;
  }
  ElementRect r;
  if (f["anchor"].present()) {
    // The stretch keys have no meaning next to a single anchor, so mixing them is reported and not
    // resolved silently.
    if (f["anchor_min"].present() || f["anchor_max"].present() || f["offset_min"].present() ||
        f["offset_max"].present()) {
      f.fail("give either anchor and size, or anchor_min and anchor_max with offsets");
      return std::nullopt;
    }
    // Without a position or pivot the box is centred on its anchor.
    std::optional<Vec2> position{Vec2{0.0F}};
    std::optional<Vec2> pivot{Vec2{0.5F}};
    const auto anchor = read_fraction(f["anchor"]);
    const auto size = f["size"].vec2(0.0F, kLayoutLimit);
    if (!anchor || !size || !read_optional(f["position"], position, read_offset) ||
        !read_optional(f["pivot"], pivot, read_fraction)) {
      return std::nullopt;
    }
    r.anchor_min = *anchor;
    r.anchor_max = *anchor;
    // The pivot is the point of the box that lies at `position`. With position (10, 20), size
    // (100, 40) and pivot (0.5, 0.5) the offsets run from (-40, 0) to (60, 40).
    r.offset_min = *position - *size * *pivot;
    r.offset_max = r.offset_min + *size;
    return r;
  }
  // Offsets left out are zero, so the element then spans exactly the area between its two anchors,
  // which have no default.
  std::optional<Vec2> offset_min{Vec2{0.0F}};
  std::optional<Vec2> offset_max{Vec2{0.0F}};
  const auto anchor_min = read_fraction(f["anchor_min"]);
  const auto anchor_max = read_fraction(f["anchor_max"]);
  if (!anchor_min || !anchor_max || !read_optional(f["offset_min"], offset_min, read_offset) ||
      !read_optional(f["offset_max"], offset_max, read_offset)) {
    return std::nullopt;
  }
  return ElementRect{*anchor_min, *anchor_max, *offset_min, *offset_max};
}

/// The keys an element of `kind` may carry.
bool check_keys(const Field& f, ElementKind kind) {
  // Runs before the rest of the element is read, so the later steps can treat each key as allowed
  // for the kind and look just at its value.
  switch (kind) {
    case ElementKind::panel:
    case ElementKind::pointer:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "text",
                       "text_color", "font_size", "align"});
    case ElementKind::text:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "text",
                       "text_color", "font_size", "align", "reveal_speed"});
    case ElementKind::image:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "fill"});
    case ElementKind::button:
    case ElementKind::hold_button:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "text",
                       "text_color", "font_size", "align", "action"});
    case ElementKind::joystick:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "knob"});
    case ElementKind::minimap:
      return f.object({"name", "kind", "field", "start", "rect", "style", "children", "color", "alpha", "map"});
    // A banner lists no field, style, colour or children, so the general steps that look for those
    // keys find nothing to do for it.
    case ElementKind::banner: return f.object({"name", "kind", "start", "rect", "banner"});
  }
  return false;
}

// The four kinds named here may go without a colour; for the others read_look reports a missing
// one.
bool needs_color(ElementKind kind) {
  return kind != ElementKind::panel && kind != ElementKind::text && kind != ElementKind::banner &&
         kind != ElementKind::pointer;
}

/// Which element kinds a field takes.
bool fits(SlotKind slot, ElementKind kind) {
  switch (slot) {
    case SlotKind::object:
    // These slots take elements of whatever kind. The entries of a list get their own checks in
    // check_tutorial_entry.
    case SlotKind::list: return true;
    case SlotKind::text:
    // The kind alone is not enough for animated_text: read_field also asks for a reveal speed
    // above zero.
    case SlotKind::animated_text: return kind == ElementKind::text;
    case SlotKind::image: return kind == ElementKind::image;
    case SlotKind::joystick: return kind == ElementKind::joystick;
    case SlotKind::minimap: return kind == ElementKind::minimap;
  }
  return false;
}

// Completes the message of read_field, as in "<field> needs a text element", so each text has to
// fit after "needs".
std::string_view slot_needs(SlotKind slot) {
  switch (slot) {
    case SlotKind::text: return "a text element";
    case SlotKind::animated_text: return "a text element with a reveal_speed";
    case SlotKind::image: return "an image element";
    case SlotKind::joystick: return "a joystick element";
    case SlotKind::minimap: return "a minimap element";
    case SlotKind::object:
    case SlotKind::list: break;
  }
  return "an element";
}

// Holds what must be known across the whole tree while one document is read: styles, element names
// in use and how often each field was filled. The calls have an order: read_styles, then
// read_children on the top list, then check_fields. An instance serves a single document, since
// names and counts are not reset.
class ScreensReader {
 public:
  explicit ScreensReader(const ScreenBindings& bindings) : bindings_(bindings) {
    // The name lists run parallel to the tables, so the position that one_of finds in a list also
    // picks the slot in its table.
    for (const FieldSlot& s : bindings_.fields) field_names_.push_back(s.name);
    for (const ActionSlot& s : bindings_.actions) action_names_.push_back(s.name);
  }

  bool read_styles(const Field& f) {
    const auto entries = f.array();
    if (!entries) return false;
    for (const Field& e : *entries) {
      std::optional<Style> s = read_style(e);
      if (!s) return false;
      // Elements refer to styles by name, so a second style of the same name would be ambiguous.
      if (compat::ranges::find(styles_, s->name, &Style::name) != styles_.end()) {
        e["name"].fail("used by an earlier style");
        return false;
      }
      styles_.push_back(std::move(*s));
    }
    // The views are taken only now that styles_ is complete. Taken inside the loop, they could
    // dangle when the vector grows and moves its strings.
    for (const Style& s : styles_) style_names_.push_back(s.name);
    return true;
  }

  // Calls read_element for each entry, which calls back here one level deeper for its children.
  // `parent` is the name of the enclosing element, empty for the top list. One faulty element
  // gives up the whole list, and through it the whole document.
  std::optional<std::vector<Element>> read_children(const Field& f, std::string_view parent, std::size_t depth) {
    if (depth > kMaxDepth) {
      f.fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return std::nullopt;
    }
    const auto entries = f.array();
    if (!entries) return std::nullopt;
    std::vector<Element> out;
    for (const Field& e : *entries) {
      std::optional<Element> element = read_element(e, parent, depth);
      if (!element) return std::nullopt;
      out.push_back(std::move(*element));
    }
    return out;
  }

  /// Every field filled, each as often as it must be.
  void check_fields(const Field& screens) const {
    // Needs the finished tree, as a field may be filled anywhere in it. Surplus elements were
    // already refused by read_field, so what shows up here is a shortfall, for example "needs 1
    // element, found 0". It reports the first such field and stops.
    for (const FieldSlot& slot : bindings_.fields) {
      const auto it = bound_.find(slot.name);
      const std::size_t count = it == bound_.end() ? 0 : it->second;
      const std::size_t wanted = slot.kind == SlotKind::list ? kTutorialEntries : 1;
      if (count == wanted) continue;
      screens.fail("the field " + std::string(slot.name) + " needs " + std::to_string(wanted) +
                   (wanted == 1 ? " element" : " elements") + ", found " + std::to_string(count));
      return;
    }
  }

 private:
  // The steps build on each other. The kind comes first because it decides which keys are allowed;
  // the extras follow the name step, which also reads the rectangle that the minimap checks.
  std::optional<Element> read_element(const Field& f, std::string_view parent, std::size_t depth) {
    const auto kind = f["kind"].one_of(kElementKinds, "element kind");
    if (!kind || !check_keys(f, static_cast<ElementKind>(*kind))) return std::nullopt;
    Element e;
    e.kind = static_cast<ElementKind>(*kind);
    if (!read_name(f, e) || !read_look(f, e) || !read_kind_extras(f, e)) return std::nullopt;
    // The children are read before the element's own field, because the tutorial check looks at
    // the first child. Inner elements therefore count as filled before the element around them.
    if (f["children"].present()) {
      auto children = read_children(f["children"], e.name, depth + 1);
      if (!children) return std::nullopt;
      e.children = std::move(*children);
    }
    if (!read_field(f, e, parent) || !read_action(f, e)) return std::nullopt;
    return e;
  }

  bool read_name(const Field& f, Element& e) {
    const auto name = f["name"].string();
    if (!name) return false;
    // A slash separates the names in a path given to Transform::find, such as
    // "HandlingBox/HandlingAssistedButton", so it cannot be part of one.
    if (name->empty() || name->find('/') != std::string::npos) {
      f["name"].fail("must be a non-empty name without '/' (scripts address elements by name)");
      return false;
    }
    // The set covers the whole tree, so two elements clash even under different parents.
    if (!names_.insert(*name).second) {
      f["name"].fail("used by another element; scripts need each name once");
      return false;
    }
    e.name = *name;
    // Position 0 is "shown", the state of an element that gives none.
    std::optional<std::size_t> start{0};
    if (!read_optional(f["start"], start, [](const Field& x) { return x.one_of(kStartStates, "start state"); })) {
      return false;
    }
    e.hidden = *start == 1;
    // Without a rectangle the element keeps the default one of its type.
    if (!f["rect"].present()) return true;
    const auto rect = read_rect(f["rect"]);
    if (!rect) return false;
    e.rect = *rect;
    return true;
  }

  bool read_look(const Field& f, Element& e) {
    // Style serves here as a holder for the element's own values, so they can be compared member
    // by member with those of the named style; its name stays empty.
    Style own;
    const bool ok = read_optional(f["color"], own.color, read_color) &&
                    read_optional(f["alpha"], own.alpha, read_alpha) &&
                    read_optional(f["text_color"], own.text_color, read_color) &&
                    read_optional(f["font_size"], own.font_size, read_font_size) &&
                    read_optional(f["align"], own.align, read_align);
    if (!ok) return false;
    const Style* base = nullptr;
    if (f["style"].present()) {
      const auto i = f["style"].one_of(style_names_, "style");
      if (!i) return false;
      // The pointer stays good because styles_ no longer grows once elements are being read.
      base = &styles_[*i];
    }
    // Takes the element's own value, else the style's, else an empty optional, which leaves the
    // default to the caller.
    auto pick = [base](const auto& mine, auto member) {
      return mine ? mine : (base != nullptr ? base->*member : mine);
    };
    // Colour and alpha are picked apart from each other: an element with its own colour and a
    // style whose alpha is 0.5 gets that colour at 0.5.
    const auto color = pick(own.color, &Style::color);
    const auto alpha = pick(own.alpha, &Style::alpha);
    if (color) {
      // The fourth component comes from "alpha" alone, 1 when neither the element nor its style
      // gives it. An alpha without a colour sets nothing.
      e.color = Vec4{color->x, color->y, color->z, alpha.value_or(1.0F)};
    } else if (needs_color(e.kind)) {
      f["color"].fail("missing (give it here or in the element's style)");
      return false;
    }
    // Text is white by default, while size and alignment fall back to what a fresh Element holds.
    e.text_color = pick(own.text_color, &Style::text_color).value_or(Vec4{1.0F});
    e.font_size = pick(own.font_size, &Style::font_size).value_or(e.font_size);
    e.align = pick(own.align, &Style::align).value_or(e.align);
    std::optional<std::string> text;
    if (!read_optional(f["text"], text, [](const Field& x) { return x.string(); })) return false;
    e.text = text.value_or("");
    return true;
  }

  bool read_kind_extras(const Field& f, Element& e) {
    switch (e.kind) {
      case ElementKind::text: return read_reveal(f, e);
      case ElementKind::image: return read_fill(f, e);
      case ElementKind::joystick: return read_knob(f["knob"], e);
      case ElementKind::minimap: return read_map(f, e);
      case ElementKind::banner: return read_banner(f["banner"], e);
      case ElementKind::panel:
      case ElementKind::pointer:
      case ElementKind::button:
      case ElementKind::hold_button: return true;
    }
    return true;
  }

  static bool read_reveal(const Field& f, Element& e) {
    // Zero means no reveal. A given speed is at least 1, so zero arises only when the key is
    // absent, and read_field relies on that to refuse the element for an animated_text slot.
    std::optional<float> speed{0.0F};
    if (!read_optional(f["reveal_speed"], speed, [](const Field& x) { return x.number(1.0F, 1000.0F); })) return false;
    e.reveal_speed = *speed;
    return true;
  }

  static bool read_fill(const Field& f, Element& e) {
    // Position 0 is "none", used when the image gives no fill.
    std::optional<std::size_t> fill{0};
    if (!read_optional(f["fill"], fill, [](const Field& x) { return x.one_of(kFillMethods, "fill method"); })) {
      return false;
    }
    e.fill = static_cast<engine::FillMethod>(*fill);
    return true;
  }

  // Receives the "knob" object, not the element. Styles do not reach it: the knob needs its own
  // size and colour, and its alpha is 1 unless given.
  static bool read_knob(const Field& f, Element& e) {
    if (!f.object({"size", "color", "alpha"})) return false;
    const auto size = f["size"].vec2(1.0F, kLayoutLimit);
    const auto color = f["color"].color();
    std::optional<float> alpha{1.0F};
    if (!size || !color || !read_optional(f["alpha"], alpha, read_alpha)) return false;
    e.knob_size = *size;
    e.knob_color = Vec4{color->x, color->y, color->z, *alpha};
    return true;
  }

  static bool read_banner(const Field& f, Element& e) {
    if (!f.object({"set", "id"})) return false;
    const auto set = f["set"].one_of(kBannerSets, "banner set");
    const auto id = f["id"].integer(1, 9);
    if (!set || !id) return false;
    // The set is stored as a flag: the second name in kBannerSets is the backscreen one.
    e.backscreen = *set == 1;
    e.banner_id = *id;
    return true;
  }

  static bool read_map(const Field& f, Element& e) {
    // Uses the rectangle that read_name has already stored in the element.
    if (!e.rect.fixed_size()) {
      f["rect"].fail("the minimap needs a box of fixed size (anchor and size)");
      return false;
    }
    const Field m = f["map"];
    if (!m.object({"range", "dot_size", "marker_color", "done_color", "player_color"})) return false;
    const auto range = m["range"].number(10.0F, kMapMaxRange);
    const auto dot = m["dot_size"].number(2.0F, 100.0F);
    const auto marker = m["marker_color"].color();
    const auto done = m["done_color"].color();
    const auto player = m["player_color"].color();
    if (!range || !dot || !marker || !done || !player) return false;
    e.map = MapLook{*range, *dot, *marker, *done, *player};
    return true;
  }

  bool read_field(const Field& f, Element& e, std::string_view parent) {
    if (!f["field"].present()) return true;
    const auto i = f["field"].one_of(field_names_, "field");
    if (!i) return false;
    const FieldSlot& slot = bindings_.fields[*i];
    // The reveal speed was read with the kind's extras, so it is known by now.
    if (!fits(slot.kind, e.kind) || (slot.kind == SlotKind::animated_text && e.reveal_speed <= 0.0F)) {
      f["field"].fail(std::string(slot.name) + " needs " + std::string(slot_needs(slot.kind)));
      return false;
    }
    // The first use of a slot creates its count at 0. For a list the count is also the index of
    // the entry being read.
    std::size_t& count = bound_[slot.name];
    if (slot.kind == SlotKind::list) {
      if (!check_tutorial_entry(f, e, parent, count)) return false;
    } else if (count > 0) {
      f["field"].fail(std::string(slot.name) + " is already filled by another element");
      return false;
    }
    // Counted only after the checks have passed, so the index seen by check_tutorial_entry starts
    // at 0.
    ++count;
    e.field = &slot;
    return true;
  }

  // The tutorial hides and shows its entries through the parent of the first, so all of them sit
  // under that parent; the first carries its message text as child 0.
  bool check_tutorial_entry(const Field& f, const Element& e, std::string_view parent, std::size_t index) {
    // The first entry in reading order sets the parent that the later ones are compared with.
    if (index == 0) {
      tutorial_parent_ = parent;
      if (e.children.empty() || e.children.front().kind != ElementKind::text) {
        f["children"].fail("the tutorial's message box needs a text element as its first child");
        return false;
      }
      return true;
    }
    if (index >= kTutorialEntries) {
      f["field"].fail("TutorialObjects takes " + std::to_string(kTutorialEntries) + " elements");
      return false;
    }
    // Comparing names is enough to tell parents apart, because each name occurs once in the tree.
    if (parent != tutorial_parent_) {
      f["field"].fail("TutorialObjects entries must share the parent of the first one");
      return false;
    }
    return true;
  }

  bool read_action(const Field& f, Element& e) {
    if (!f["action"].present()) return true;
    const auto i = f["action"].one_of(action_names_, "action");
    if (!i) return false;
    const ActionSlot& slot = bindings_.actions[*i];
    // A hold action goes on a hold_button and other actions on a button. check_keys lets both
    // kinds carry an action, so the pairing is decided here.
    const bool fitting =
        slot.kind == ActionKind::hold ? e.kind == ElementKind::hold_button : e.kind == ElementKind::button;
    if (!fitting) {
      f["action"].fail(std::string(slot.name) +
                       (slot.kind == ActionKind::hold ? " needs a hold_button" : " needs a button"));
      return false;
    }
    e.action = &slot;
    return true;
  }

  ScreenBindings bindings_;
  std::vector<Style> styles_;
  // Views into the names held by styles_, in the same order.
  std::vector<std::string_view> style_names_;
  std::vector<std::string_view> field_names_;
  std::vector<std::string_view> action_names_;
  std::set<std::string, std::less<>> names_;
  // Keyed by the names in the slot tables. A field that no element has named has no entry, which
  // check_fields counts as 0.
  std::map<std::string_view, std::size_t> bound_;
  // A copy, since the parent's name arrives as a view of an element that is still being built and
  // is moved afterwards.
  std::string tutorial_parent_;
};

/// The canvas part of a layout: its reference resolution and how it scales.
struct CanvasLook {
  Vec2 reference_resolution;
  engine::CanvasScale scale_mode = engine::CanvasScale::match;
  float match_width_or_height = 0.5F;
};

std::optional<CanvasLook> read_canvas(const Field& f) {
  if (!f.object({"reference_resolution", "scale", "match_width_or_height"})) return std::nullopt;
  const auto resolution = f["reference_resolution"].vec2(100.0F, kLayoutLimit);
  // Without "scale" the first entry of kCanvasScales applies; the position is cast to the enum
  // below.
  std::optional<std::size_t> mode{0};
  if (!resolution ||
      !read_optional(f["scale"], mode, [](const Field& x) { return x.one_of(kCanvasScales, "canvas scale"); })) {
    return std::nullopt;
  }
  CanvasLook look{*resolution, static_cast<engine::CanvasScale>(*mode)};
  const Field match = f["match_width_or_height"];
  // Expanding does not use the blend between width and height, so a value for it is reported. In
  // the other case the blend is read without a default.
  if (look.scale_mode == engine::CanvasScale::expand) {
    if (!match.present()) return look;
    match.fail("only goes with the scale \"match\"");
    return std::nullopt;
  }
  const auto blend = match.number(0.0F, 1.0F);
  if (!blend) return std::nullopt;
  look.match_width_or_height = *blend;
  return look;
}

}  // namespace

// Works on an already parsed document, so the source of the JSON does not matter here; `file` only
// labels the messages. The result is either a complete layout or an error, not a partial tree.
Loaded<ScreenLayout> read_screens(const nlohmann::json& document, const std::string& file,
                                  const ScreenBindings& bindings) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"canvas", "styles", "screens"})) return problems.error();
  const auto canvas = read_canvas(root["canvas"]);
  ScreensReader reader(bindings);
  // The styles go first because elements look them up by name while they are read.
  if (!canvas || !reader.read_styles(root["styles"])) return problems.error();
  auto screens = reader.read_children(root["screens"], "", 0);
  if (!screens) return problems.error();
  // The check returns nothing and leaves its finding in `problems`, which is why that is asked
  // once more before the layout is handed out.
  reader.check_fields(root["screens"]);
  if (problems.any()) return problems.error();
  return ScreenLayout{canvas->reference_resolution, canvas->scale_mode, canvas->match_width_or_height,
                      std::move(*screens)};
}

// The city's layout: the general loader below with the city's file and tables.
Loaded<ScreenLayout> load_screens(const std::filesystem::path& assets_dir) {
  return load_screens(assets_dir, "screens.json", city_bindings());
}

Loaded<ScreenLayout> load_screens(const std::filesystem::path& assets_dir, std::string_view name,
                                  const ScreenBindings& bindings) {
  const std::string file = asset_label(assets_dir, name);
  Loaded<nlohmann::json> document = read_json_file(assets_dir / name, file);
  // The error is wrapped again because the document and the layout are different Loaded types.
  if (!document) return LoadError{document.error()};
  return read_screens(document.value(), file, bindings);
}

}  // namespace content

#include "engine/backend/ui_painter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include <imgui.h>

#include "engine/backend/gl_renderer.h"
#include "engine/backend/imgui_layer.h"
#include "engine/core/compat.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_widgets.h"

namespace engine::backend {
namespace {

/// A rectangle in ImGui points: top-left and bottom-right.
struct ScreenBox {
  ImVec2 top_left;
  ImVec2 bottom_right;

  /// The point at fractions (u, v) of the box, v growing upwards as in the UI.
  [[nodiscard]] ImVec2 at(float u, float v) const {
    return {top_left.x + u * (bottom_right.x - top_left.x), bottom_right.y - v * (bottom_right.y - top_left.y)};
  }
};

// The outline of texts: a share of the text's pixel size, within a pixel range; its opacity.
constexpr float kOutlineShare = 0.06F;
constexpr float kOutlineMin = 1.0F;
constexpr float kOutlineMax = 3.0F;
constexpr float kOutlineAlpha = 0.8F;

ImU32 to_imgui_color(const Vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

ImTextureID texture_id(GLuint id) {
  // ImGui carries texture names as pointers; its OpenGL backend casts them back.
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));  // NOLINT(performance-no-int-to-ptr)
}

Vec4 tint_of(const GameObject& object) {
  const Selectable* s = object.get_component<Selectable>();
  return s != nullptr && s->is_active_and_enabled() ? s->tint() : Vec4{1.0F};
}

/// Fractions of the box (v upwards) that a radial fill covers, as a fan around the centre:
/// clockwise from the top, through the corners it passes.
std::vector<Vec2> pie(float fill) {
  const float end = fill * 2.0F * std::numbers::pi_v<float>;
  auto boundary = [](float a) {
    const Vec2 dir{std::sin(a), std::cos(a)};
    return Vec2{0.5F} + dir * (0.5F / std::max(std::abs(dir.x), std::abs(dir.y)));
  };
  std::vector<Vec2> points{Vec2{0.5F}, boundary(0.0F)};
  for (int corner = 0; corner < 4; ++corner) {
    const float a = (0.25F + 0.5F * static_cast<float>(corner)) * std::numbers::pi_v<float>;
    if (a < end) points.push_back(boundary(a));
  }
  points.push_back(boundary(end));
  return points;
}

void draw_pie(ImDrawList& list, const ScreenBox& box, ImTextureID texture, float fill, ImU32 color) {
  const std::vector<Vec2> points = pie(fill);
  const int triangles = static_cast<int>(points.size()) - 2;
  list.PushTextureID(texture);
  list.PrimReserve(triangles * 3, static_cast<int>(points.size()));
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  // Texture rows run bottom to top, as the fractions do.
  for (const Vec2& p : points) list.PrimWriteVtx(box.at(p.x, p.y), ImVec2(p.x, p.y), color);
  for (int t = 0; t < triangles; ++t) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + t + 1));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + t + 2));
  }
  list.PopTextureID();
}

void draw_image(ImDrawList& list, const ScreenBox& box, ImTextureID texture, FillMethod method, float fill,
                ImU32 color) {
  if (fill <= 0.0F && method != FillMethod::none) return;
  switch (method) {
    case FillMethod::radial:
      if (fill < 1.0F) {
        draw_pie(list, box, texture, fill, color);
        return;
      }
      break;
    case FillMethod::horizontal:
      list.AddImage(texture, box.at(0.0F, 1.0F), box.at(fill, 0.0F), ImVec2(0.0F, 1.0F), ImVec2(fill, 0.0F), color);
      return;
    case FillMethod::vertical:
      list.AddImage(texture, box.at(0.0F, fill), box.at(1.0F, 0.0F), ImVec2(0.0F, fill), ImVec2(1.0F, 0.0F), color);
      return;
    case FillMethod::none: break;
  }
  list.AddImage(texture, box.top_left, box.bottom_right, ImVec2(0.0F, 1.0F), ImVec2(1.0F, 0.0F), color);
}

ImVec2 to_imgui(const Vec2& v) { return {v.x, v.y}; }

void draw_raw_image(ImDrawList& list, const ScreenBox& box, ImTextureID texture, const std::array<Vec2, 4>& uv,
                    ImU32 color) {
  list.AddImageQuad(texture, box.at(0.0F, 0.0F), box.at(1.0F, 0.0F), box.at(1.0F, 1.0F), box.at(0.0F, 1.0F),
                    to_imgui(uv[0]), to_imgui(uv[1]), to_imgui(uv[2]), to_imgui(uv[3]), color);
}

/// The text broken into lines that fit `width` points, at `size` points.
std::vector<std::string_view> wrap(const ImFont& font, float size, std::string_view text, float width) {
  std::vector<std::string_view> lines;
  const char* s = text.data();
  const char* end = s + text.size();
  const float scale = size / font.FontSize;
  while (s < end) {
    const char* e = font.CalcWordWrapPositionA(scale, s, end, std::max(width, 1.0F));
    // A word wider than the box still takes at least one character per line.
    if (e == s && *e != '\n') e = s + 1;
    std::string_view line(s, static_cast<std::size_t>(e - s));
    if (const auto nl = line.find('\n'); nl != std::string_view::npos) {
      line = line.substr(0, nl);
      e = s + nl + 1;
    } else {
      while (e < end && *e == ' ') ++e;
    }
    lines.push_back(line);
    s = e;
  }
  return lines;
}

/// Where a line starts for an alignment: 0 left or top, 0.5 centre, 1 right or bottom.
Vec2 alignment_fractions(TextAlignment a) {
  const auto i = static_cast<int>(a);
  return {0.5F * static_cast<float>(i % 3), 0.5F * static_cast<float>(i / 3)};
}

/// A dark rim for light text and a light one for dark text, as opaque as the text itself.
Vec4 outline_color(const Vec4& text) {
  const float luminance = 0.2126F * text.x + 0.7152F * text.y + 0.0722F * text.z;
  const float alpha = kOutlineAlpha * text.w;
  return luminance >= 0.5F ? Vec4{0.0F, 0.0F, 0.0F, alpha} : Vec4{1.0F, 1.0F, 1.0F, alpha};
}

/// One line with an outline: the line drawn shifted around a circle in the rim's colour, then
/// over it in its own, so it reads on the bright sky and the yellow beacons alike.
void outlined_line(ImDrawList& list, ImFont* font, float size, const ImVec2& at, const Vec4& color,
                   std::string_view line, float rim) {
  const ImU32 rim_color = to_imgui_color(outline_color(color));
  constexpr int kSteps = 8;
  for (int i = 0; i < kSteps; ++i) {
    const float a = static_cast<float>(i) * 2.0F * std::numbers::pi_v<float> / kSteps;
    const ImVec2 shifted(at.x + rim * std::cos(a), at.y + rim * std::sin(a));
    list.AddText(font, size, shifted, rim_color, line.data(), line.data() + line.size());
  }
  list.AddText(font, size, at, to_imgui_color(color), line.data(), line.data() + line.size());
}

void draw_text(ImDrawList& list, const ImGuiLayer& layer, const ScreenBox& box, const Text& text, float pixels,
               const Vec4& color) {
  if (text.text.empty() || pixels <= 0.0F) return;
  ImFont* font = layer.font_for(pixels);
  const float size = pixels / layer.pixel_scale();
  const float rim = std::clamp(pixels * kOutlineShare, kOutlineMin, kOutlineMax) / layer.pixel_scale();
  const float width = box.bottom_right.x - box.top_left.x;
  const float height = box.bottom_right.y - box.top_left.y;
  const std::vector<std::string_view> lines = wrap(*font, size, text.text, width);
  const Vec2 align = alignment_fractions(text.alignment);
  float y = box.top_left.y + (height - size * static_cast<float>(lines.size())) * align.y;
  for (std::string_view line : lines) {
    const float line_width = font->CalcTextSizeA(size, FLT_MAX, 0.0F, line.data(), line.data() + line.size()).x;
    outlined_line(list, font, size, ImVec2(box.top_left.x + (width - line_width) * align.x, y), color, line, rim);
    y += size;
  }
}

}  // namespace

void UiPainter::draw(const std::vector<UiElement>& elements, float screen_height) {
  layer_.begin();
  screen_height_ = screen_height;
  for (const UiElement& e : elements) draw_element(e);
  const auto focused = compat::ranges::find_if(elements, [](const UiElement& e) {
    const Selectable* s = e.object->get_component<Selectable>();
    return s != nullptr && s->is_focused();
  });
  if (focused != elements.end()) draw_focus(*focused);
}

ImVec2 UiPainter::top_left(const UiElement& element) const {
  const float s = layer_.pixel_scale();
  return {element.rect.min.x / s, (screen_height_ - element.rect.max.y) / s};
}

ImVec2 UiPainter::bottom_right(const UiElement& element) const {
  const float s = layer_.pixel_scale();
  return {element.rect.max.x / s, (screen_height_ - element.rect.min.y) / s};
}

// A white ring inside a black one, just outside the widget, over everything: it reads on light
// and dark buttons and backgrounds alike.
void UiPainter::draw_focus(const UiElement& element) {
  constexpr float kGap = 3.0F;
  constexpr float kInner = 3.0F;
  constexpr float kOuter = 2.0F;
  constexpr float kRounding = 4.0F;
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const ImVec2 a = top_left(element);
  const ImVec2 b = bottom_right(element);
  const float ring = kGap + kInner * 0.5F;
  const float rim = kGap + kInner + kOuter * 0.5F;
  list.AddRect(ImVec2(a.x - rim, a.y - rim), ImVec2(b.x + rim, b.y + rim), IM_COL32(0, 0, 0, 230), kRounding, 0,
               kOuter);
  list.AddRect(ImVec2(a.x - ring, a.y - ring), ImVec2(b.x + ring, b.y + ring), IM_COL32(255, 255, 255, 255), kRounding,
               0, kInner);
  list.AddRect(ImVec2(a.x - kGap + 0.5F, a.y - kGap + 0.5F), ImVec2(b.x + kGap - 0.5F, b.y + kGap - 0.5F),
               IM_COL32(0, 0, 0, 230), kRounding, 0, 1.0F);
}

void UiPainter::draw_element(const UiElement& element) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const ScreenBox box{top_left(element), bottom_right(element)};
  const GameObject& object = *element.object;
  const Vec4 tint = tint_of(object);
  const ImTextureID white = texture_id(renderer_.white_texture());
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (graphic == nullptr || !graphic->drawn || !graphic->is_active_and_enabled()) continue;
    const Vec4 tinted = graphic->color * tint;
    const ImU32 color = to_imgui_color(tinted);
    if (const auto* text = dynamic_cast<const Text*>(graphic)) {
      draw_text(list, layer_, box, *text, static_cast<float>(text->font_size) * element.scale, tinted);
    } else if (const auto* image = dynamic_cast<const Image*>(graphic)) {
      const GLuint id = renderer_.texture(image->texture);
      draw_image(list, box, id != 0 ? texture_id(id) : white, image->fill_method, image->fill_amount(), color);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
      const GLuint id = renderer_.texture(raw->texture);
      draw_raw_image(list, box, id != 0 ? texture_id(id) : white, raw->uv_corners, color);
    }
  }
}

void UiPainter::draw_notice(const std::string& text, float screen_width) {
  constexpr float kTextPoints = 22.0F;
  constexpr float kPadding = 12.0F;
  constexpr float kTop = 16.0F;
  const float s = layer_.pixel_scale();
  ImFont* font = layer_.font_for(kTextPoints * s);
  const ImVec2 size = font->CalcTextSizeA(kTextPoints, FLT_MAX, 0.0F, text.c_str());
  const float left = (screen_width / s - size.x) * 0.5F;
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  list.AddRectFilled(ImVec2(left - kPadding, kTop), ImVec2(left + size.x + kPadding, kTop + size.y + 2.0F * kPadding),
                     IM_COL32(20, 20, 24, 220), 6.0F);
  list.AddText(font, kTextPoints, ImVec2(left, kTop + kPadding), IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace engine::backend

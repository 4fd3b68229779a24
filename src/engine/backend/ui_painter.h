#pragma once
// Draws the UI canvases through ImGui's background draw list, from the same layout the UI system
// hit-tests with: panels and images (with fill amount), raw images (tinted), texts (DejaVu Sans at
// the canvas's scale, wrapped inside their rectangle and aligned, with a thin outline in a
// contrasting colour so they read over any part of the 3D view). Graphics on an object with a
// button or hold button take its tint for the normal, hover, pressed and disabled states; the
// widget with the navigation focus also gets an outline over everything else.

#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/ui.h"

namespace engine::backend {

class GlRenderer;
class ImGuiLayer;

class UiPainter {
 public:
  UiPainter(ImGuiLayer& layer, GlRenderer& renderer) : layer_(layer), renderer_(renderer) {}

  /// `screen_height` in pixels: the UI's y grows upwards from the bottom, ImGui's downwards.
  void draw(const std::vector<UiElement>& elements, float screen_height);
  /// The engine's notice for the player: one line in a dark box at the top centre, over the UI.
  void draw_notice(const std::string& text, float screen_width);

 private:
  void draw_element(const UiElement& element);
  void draw_focus(const UiElement& element);
  /// The element's corners in ImGui points.
  [[nodiscard]] ImVec2 top_left(const UiElement& element) const;
  [[nodiscard]] ImVec2 bottom_right(const UiElement& element) const;

  ImGuiLayer& layer_;
  GlRenderer& renderer_;
  float screen_height_ = 0.0F;
};

}  // namespace engine::backend

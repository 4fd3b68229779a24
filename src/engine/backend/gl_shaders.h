#pragma once
// GLSL 3.30 sources of the renderer. Uniforms named with a leading underscore are material
// properties and are bound by name from the material; those starting with u_ the renderer sets.
//
// Lighting (lit and water): colour = base x (ambient + light colour x intensity x
// max(0, n . -light direction)); then linear fog by distance from the camera:
// f = clamp((fog end - d) / (fog end - fog start), 0, 1), result = mix(fog colour, colour, f).

#include <string_view>

namespace engine::backend::shaders {

/// Meshes: per-vertex position, normal, uv; per-instance model matrix, colour and normal matrix.
inline constexpr std::string_view kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec3 i_normal0;
layout(location = 9) in vec3 i_normal1;
layout(location = 10) in vec3 i_normal2;
uniform mat4 u_view_projection;
uniform vec4 u_main_st;
#ifdef WATER
uniform mat4 _ProjMatrix;
uniform vec3 u_object_scale;
out vec4 v_reflection;
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * a_normal;
  v_uv = a_uv * u_main_st.xy + u_main_st.zw;
  v_color = i_color;
#ifdef WATER
  // The projector matrix ends in the inverse of the surface's scale; the world position times
  // that scale undoes it, leaving projection x view of the world point.
  v_reflection = _ProjMatrix * vec4(world.xyz * u_object_scale, 1.0);
#endif
  gl_Position = u_view_projection * world;
}
)";

inline constexpr std::string_view kMeshFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
#ifdef WATER
in vec4 v_reflection;
uniform sampler2D _ReflectionTex;
uniform float _Alpha;
uniform float _ReflectionIntensity;
uniform float _ShoreLineIntensity;
#endif
uniform sampler2D _MainTex;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec4 u_fog_color;
uniform vec2 u_fog_range;
uniform float u_fog_on;
out vec4 out_color;

vec3 fogged(vec3 color) {
  float d = length(v_world - u_eye);
  float f = clamp((u_fog_range.y - d) / max(u_fog_range.y - u_fog_range.x, 1e-4), 0.0, 1.0);
  return mix(color, mix(u_fog_color.rgb, color, f), u_fog_on);
}

void main() {
#if defined(TEXTURED) || defined(WATER)
  vec4 base = texture(_MainTex, v_uv) * v_color;
#else
  // Untextured surfaces would sample the white texture: the colour alone is the same.
  vec4 base = v_color;
#endif
#ifdef UNLIT
  vec3 color = base.rgb;
#else
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, -u_light_direction), 0.0);
  vec3 color = base.rgb * (u_ambient + u_light_color * diffuse);
#endif
  float alpha = base.a;
#ifdef WATER
#ifdef REFLECTION
  // The slope of the (scrolling) water texture bends the reflection into ripples. A coarser mip
  // level leaves the texture's grain out of the slope.
  vec2 step = 4.0 / vec2(textureSize(_MainTex, 0));
  float height = texture(_MainTex, v_uv, 2.0).r;
  vec2 slope = vec2(texture(_MainTex, v_uv + vec2(step.x, 0.0), 2.0).r - height,
                    texture(_MainTex, v_uv + vec2(0.0, step.y), 2.0).r - height);
  vec4 rippled = v_reflection;
  rippled.xy += slope * 0.12 * rippled.w;
  vec3 reflected = textureProj(_ReflectionTex, rippled).rgb;
  color = mix(color, reflected, clamp(_ReflectionIntensity, 0.0, 1.0));
#endif
  // Bright crests of the water texture foam up with the shore-line intensity.
  float crest = smoothstep(0.55, 1.0, dot(texture(_MainTex, v_uv).rgb, vec3(0.333)));
  color += vec3(crest * _ShoreLineIntensity * 0.05);
#ifdef SEE_THROUGH
  alpha = clamp(_Alpha, 0.0, 1.0) * base.a;
#else
  alpha = 1.0;
#endif
#endif
  out_color = vec4(fogged(color), alpha);
}
)";

/// The sky: one triangle over the whole view, coloured by the direction each pixel looks in.
/// Directions come from the projection's x and y rows only: a mirror camera's oblique near plane
/// rewrites the depth row, and unprojecting through it can turn a pixel's ray around.
inline constexpr std::string_view kSkyVertex = R"(#version 330 core
uniform mat4 u_projection;
uniform mat4 u_camera_to_world;
out vec3 v_direction;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec3 eye = vec3(0.0, 0.0, -1.0);
  if (u_projection[3][3] < 0.5) {
    eye.xy = (corner + vec2(u_projection[2][0], u_projection[2][1])) / vec2(u_projection[0][0], u_projection[1][1]);
  }
  v_direction = mat3(u_camera_to_world) * eye;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

/// Bottom colour below the horizon, the horizon colour at it, the top colour from 0.3 up (about
/// 17 degrees above the horizon), and a soft glow around the sun.
inline constexpr std::string_view kSkyFragment = R"(#version 330 core
in vec3 v_direction;
uniform vec4 u_top;
uniform vec4 u_horizon;
uniform vec4 u_bottom;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
out vec4 out_color;
void main() {
  vec3 d = normalize(v_direction);
  vec3 up = mix(u_horizon.rgb, u_top.rgb, smoothstep(0.0, 0.3, d.y));
  vec3 color = mix(up, u_bottom.rgb, smoothstep(0.0, 0.08, -d.y));
  float sun = pow(max(dot(d, -u_sun_direction), 0.0), 256.0);
  out_color = vec4(color + u_sun_color * sun, 1.0);
}
)";

/// Particles: a quad per particle facing the camera, a soft round spot.
inline constexpr std::string_view kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 i_center;
layout(location = 1) in float i_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
  v_corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  v_color = i_color;
  vec3 world = i_center + (u_camera_right * v_corner.x + u_camera_up * v_corner.y) * (0.5 * i_size);
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

inline constexpr std::string_view kParticleFragment = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
out vec4 out_color;
void main() {
  float spot = 1.0 - smoothstep(0.4, 1.0, length(v_corner));
  if (spot <= 0.0) discard;
  out_color = vec4(v_color.rgb, v_color.a * spot);
}
)";

}  // namespace engine::backend::shaders

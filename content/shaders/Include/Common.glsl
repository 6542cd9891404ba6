// Put before every shader of the library (see GlShaderCode.h in the engine). It declares
// what the renderer gives every program:
//
// Vertex inputs: the mesh's position, normal, texture coordinate and colour (white when
// the mesh has none), and the object-to-world matrix of the instance being drawn.
// Uniforms of the renderer, prefixed u_: the camera's view-projection matrix and world
// position. Global shader values, named as scripts name them: _Time (game seconds),
// _UnscaledTime (seconds since start-up), and the one light of a scene: _LightDirection
// (the way the light travels, world space), _LightColor and _AmbientColor.
// Every other uniform named like a property ("_Color") is the material's.

precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler3D;

uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPosition;
uniform float _Time;
uniform float _UnscaledTime;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;

mat4 ObjectToWorld() { return mat4(a_Model0, a_Model1, a_Model2, a_Model3); }
vec3 ObjectToWorldPosition(vec3 p) { return (ObjectToWorld() * vec4(p, 1.0)).xyz; }
vec4 WorldToClip(vec3 p) { return u_ViewProjection * vec4(p, 1.0); }
vec4 ObjectToClip(vec3 p) { return WorldToClip(ObjectToWorldPosition(p)); }
// Normals stay at right angles to the surface under uneven scales.
vec3 ObjectToWorldNormal(vec3 n) { return normalize(transpose(inverse(mat3(ObjectToWorld()))) * n); }
// A texture coordinate through a texture's scale and offset ("_MainTex_ST").
vec2 TransformUV(vec2 uv, vec4 st) { return uv * st.xy + st.zw; }
#endif

#ifdef FRAGMENT
layout(location = 0) out vec4 o_Color;

// Diffuse light of the scene's light on a surface of this world normal, ambient included.
vec3 Diffuse(vec3 worldNormal) {
  float facing = max(dot(normalize(worldNormal), -normalize(_LightDirection.xyz)), 0.0);
  return _AmbientColor.rgb + _LightColor.rgb * facing;
}
// The rim light of a surface seen from the camera: strongest where the surface turns
// away from the eye; a power of 0 gives none.
vec3 Rim(vec3 worldNormal, vec3 worldPosition, vec4 color, float power) {
  vec3 toEye = normalize(u_CameraPosition - worldPosition);
  float edge = 1.0 - clamp(dot(normalize(worldNormal), toEye), 0.0, 1.0);
  return color.rgb * power * edge * edge;
}
#endif

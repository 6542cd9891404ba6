// The lit, textured body of a battle unit with its rim light, shared by the unit and tank
// shaders: _Color tints _MainTex, the scene's light shades it, and _RimColor with
// _RimPower lights its outline (the flash of a hit). v_Object is the object-space
// position, for effects that sweep across the body.

#ifdef VERTEX
out vec3 v_Normal;
out vec3 v_World;
out vec3 v_Object;
out vec2 v_UV;
uniform vec4 _MainTex_ST;
void main() {
  v_Object = a_Position;
  v_World = ObjectToWorldPosition(a_Position);
  v_Normal = ObjectToWorldNormal(a_Normal);
  v_UV = TransformUV(a_UV, _MainTex_ST);
  gl_Position = WorldToClip(v_World);
}
#endif

#ifdef FRAGMENT
in vec3 v_Normal;
in vec3 v_World;
in vec3 v_Object;
in vec2 v_UV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _RimColor;
uniform float _RimPower;
vec4 LitUnitColor() {
  vec4 albedo = texture(_MainTex, v_UV) * _Color;
  vec3 n = normalize(v_Normal);
  return vec4(albedo.rgb * Diffuse(n) + Rim(n, v_World, _RimColor, _RimPower), albedo.a);
}
#endif

// Standard: lit by the scene's light, a texture tinted by _Color, plus _EmissionColor.
// _Glossiness adds a highlight; _Metallic darkens the diffuse part towards the tint.

#ifdef VERTEX
out vec3 v_Normal;
out vec3 v_World;
out vec2 v_UV;
out vec4 v_Color;
uniform vec4 _MainTex_ST;
void main() {
  v_World = ObjectToWorldPosition(a_Position);
  v_Normal = ObjectToWorldNormal(a_Normal);
  v_UV = TransformUV(a_UV, _MainTex_ST);
  v_Color = a_Color;
  gl_Position = WorldToClip(v_World);
}
#endif

#ifdef FRAGMENT
in vec3 v_Normal;
in vec3 v_World;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
  vec3 n = normalize(v_Normal);
  vec3 lit = albedo.rgb * Diffuse(n) * (1.0 - 0.5 * _Metallic);
  vec3 toEye = normalize(u_CameraPosition - v_World);
  vec3 halfway = normalize(toEye - normalize(_LightDirection.xyz));
  float highlight = pow(max(dot(n, halfway), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness * 0.5;
  o_Color = vec4(lit + _LightColor.rgb * highlight + _EmissionColor.rgb, albedo.a);
}
#endif

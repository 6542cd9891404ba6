// VFX/FX_Glow: the glow around a tank, added to what is behind; _Rate fades it (1: full,
// 0: gone) while the tank dissolves in.
#pragma blend additive zwrite off cull off

#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
uniform vec4 _MainTex_ST;
void main() {
  v_UV = TransformUV(a_UV, _MainTex_ST);
  v_Color = a_Color;
  gl_Position = ObjectToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Rate;
void main() {
  vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
  float k = c.a * clamp(_Rate, 0.0, 1.0);
  o_Color = vec4(c.rgb * k, k);
}
#endif

// Hidden/BloomSource: what glows, drawn in place of every material's shader by the bloom
// camera: a surface's emission, and the part of its colour above _BloomThreshold (0.8
// unless the material sets it). Everything else is black.

#ifdef VERTEX
out vec2 v_UV;
uniform vec4 _MainTex_ST;
void main() {
  v_UV = TransformUV(a_UV, _MainTex_ST);
  gl_Position = ObjectToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _BloomThreshold;
void main() {
  vec3 c = (texture(_MainTex, v_UV) * _Color).rgb;
  o_Color = vec4(max(c - vec3(_BloomThreshold), vec3(0.0)) + _EmissionColor.rgb, 1.0);
}
#endif

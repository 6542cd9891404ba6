// Unlit/Transparent: lines, trails and particles: a texture tinted by _Color and by the
// vertex colour, blended over what is behind, seen from both sides.
#pragma blend alpha zwrite off cull off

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
void main() { o_Color = texture(_MainTex, v_UV) * _Color * v_Color; }
#endif

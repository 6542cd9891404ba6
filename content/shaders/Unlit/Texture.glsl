// Unlit/Texture: a texture tinted by _Color, no light.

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
void main() { o_Color = texture(_MainTex, v_UV) * _Color; }
#endif

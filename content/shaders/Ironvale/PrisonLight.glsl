// Ironvale/PrisonLight: a prison's lights, added to what is behind in the colour
// _Fr_Color (recoloured when the prison opens).
#pragma blend additive zwrite off cull off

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
uniform vec4 _Fr_Color;
void main() {
  vec4 c = texture(_MainTex, v_UV) * _Fr_Color;
  o_Color = vec4(c.rgb * c.a, c.a);
}
#endif

// UI/Default: interface images, raw images and labels: a texture (the font atlas for
// labels, white for a plain image) tinted by the vertex colour, which carries the
// element's colour and its transparency groups' alpha. Drawn over what the camera drew,
// in the canvas's order, so no depth test.
#pragma blend alpha zwrite off ztest always cull off

#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = WorldToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color * v_Color; }
#endif

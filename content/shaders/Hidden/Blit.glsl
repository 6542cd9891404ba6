// Hidden/Blit: copies _MainTex as it is. The renderer's copies (a blit without a
// material, a camera's image handed on) draw through it.
#pragma ztest always zwrite off cull off

#ifdef VERTEX
out vec2 v_UV;
void main() {
  v_UV = a_UV;
  gl_Position = ObjectToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec2 v_UV;
uniform sampler2D _MainTex;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif

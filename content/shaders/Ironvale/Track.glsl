// Ironvale/Track: a tank's tracks. The texture _Main_Tex scrolls through its offset
// (_Main_Tex_ST) as the tank drives; lit like the body.

#ifdef VERTEX
out vec3 v_Normal;
out vec2 v_UV;
uniform vec4 _Main_Tex_ST;
void main() {
  v_Normal = ObjectToWorldNormal(a_Normal);
  v_UV = TransformUV(a_UV, _Main_Tex_ST);
  gl_Position = ObjectToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec3 v_Normal;
in vec2 v_UV;
uniform sampler2D _Main_Tex;
uniform vec4 _Color;
void main() {
  vec4 c = texture(_Main_Tex, v_UV) * _Color;
  o_Color = vec4(c.rgb * Diffuse(v_Normal), c.a);
}
#endif

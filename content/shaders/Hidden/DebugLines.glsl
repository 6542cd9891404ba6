// Hidden/DebugLines: the lines of debug views (collider outlines, casts) in their vertex
// colours, over everything.
#pragma blend alpha ztest always zwrite off cull off

#ifdef VERTEX
out vec4 v_Color;
void main() {
  v_Color = a_Color;
  gl_Position = ObjectToClip(a_Position);
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
void main() { o_Color = v_Color; }
#endif

// The vertex stage of a full-screen pass (a blit): the quad as it comes, its texture
// coordinate as v_UV.
#ifdef VERTEX
out vec2 v_UV;
void main() {
  v_UV = a_UV;
  gl_Position = ObjectToClip(a_Position);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
#endif

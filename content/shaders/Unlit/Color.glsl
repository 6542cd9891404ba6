// Unlit/Color: one colour, no light.

#ifdef VERTEX
void main() { gl_Position = ObjectToClip(a_Position); }
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
void main() { o_Color = _Color; }
#endif

// Shared by every 2D shader that has no .vert of its own: positions arrive in world units (or
// 0..1 in immediate mode) and uMatrix maps them to clip space. The material colour is folded
// into the vertex colour here, once per vertex rather than once per pixel.
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;  // premultiplied tint

uniform mat3 uMatrix;
uniform vec4 _Color;  // premultiplied material colour

varying vec2 vUv;
varying vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor * _Color;
    gl_Position = vec4((uMatrix * vec3(aPos, 1.0)).xy, 0.0, 1.0);
}

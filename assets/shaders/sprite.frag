// A texel (white for plain quads) tinted by the vertex colour; particles use a soft round texture.
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}

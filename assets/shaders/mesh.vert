// Places a mesh vertex in the world: per-instance placement (so that one draw call covers a whole batch),
// optional skinning by a palette of bone matrices, and the light-space position for the shadow lookup.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat4 aNormalMatrix;

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform bool uSkinned;
uniform mat4 uBones[MAX_BONES];

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;

void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
    if (uSkinned) {
        mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +
                    uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;
        local = skin * local;
        normal = mat3(skin) * normal;
    }
    vec4 world = aModel * local;
    vWorld = world.xyz;
    vNormal = mat3(aNormalMatrix) * normal;
    vUv = aUv;
    vColor = aColor;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}

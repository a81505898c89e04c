/*
 * Builds offscreen framebuffers from GL objects and recycles them through a pool. Each GL name is
 * stored with the context generation it was created in, and the destructor and the pool check
 * Valid() before deleting or reusing. In the pool, Get marks a target as in use, Release hands it
 * back, and EndFrame ages the idle ones and frees them.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, RenderTargetFormat format,
                                                   bool withDepth) {
    if (!gl::HasCurrentContext()) {
        Log::Error("RenderTarget: no GL context");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        Log::Error("RenderTarget: size must be positive");
        return nullptr;
    }
    // Owned from here on, so the return on an incomplete framebuffer deletes the names made so far
    // through the destructor.
    std::unique_ptr<RenderTarget> rt(new RenderTarget());
    rt->width = width;
    rt->height = height;
    rt->format = format;
    const auto generation = gl::ContextGeneration();

    glGenTextures(1, &rt->color.id);
    rt->color.generation = generation;
    glBindTexture(GL_TEXTURE_2D, rt->color.id);
    gl::SingleLevelSampling(GL_LINEAR);
    if (format == RenderTargetFormat::RGBA16F) {
        // The null data pointer allocates storage without filling it, so the contents are
        // undefined until something is drawn or cleared.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT,
                     nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }

    glGenFramebuffers(1, &rt->fbo.id);
    rt->fbo.generation = generation;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->color.id, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &rt->depth.id);
        rt->depth.generation = generation;
        glBindRenderbuffer(GL_RENDERBUFFER, rt->depth.id);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  rt->depth.id);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The status has to be read while the new framebuffer is still bound. Both outcomes then leave
    // framebuffer 0 bound, not the one bound before, so a caller in the middle of a pass must bind
    // its own again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget: framebuffer incomplete (" + std::to_string(status) + ") for " +
                   (format == RenderTargetFormat::RGBA16F ? "RGBA16F" : "RGBA8"));
        return nullptr;
    }
    return rt;
}

RenderTarget::~RenderTarget() {
    if (!gl::HasCurrentContext()) {
        return;
    }
    if (fbo.Valid()) {
        glDeleteFramebuffers(1, &fbo.id);
    }
    if (color.Valid()) {
        glDeleteTextures(1, &color.id);
    }
    if (depth.Valid()) {
        glDeleteRenderbuffers(1, &depth.id);
    }
}

RenderTarget* RenderTargetPool::Get(int width, int height, RenderTargetFormat format, bool depth) {
    // Sizes are raised to at least 1, so halving a small target down to 0 still gets a usable one,
    // and Create does not reject it.
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& e : entries) {
        const auto& t = *e.target;
        // Only an exact match is reused; a larger target or one with an unwanted depth buffer is
        // passed over.
        if (!e.inUse && t.Valid() && t.Width() == width && t.Height() == height &&
            t.Format() == format && t.HasDepth() == depth) {
            e.inUse = true;
            e.idleFrames = 0;
            return e.target.get();
        }
    }
    auto target = RenderTarget::Create(width, height, format, depth);
    if (!target) {
        return nullptr;
    }
    entries.push_back(Entry{std::move(target), true, 0});
    // The pool keeps ownership. The pointer survives growth of `entries`, since each target is a
    // heap object of its own.
    return entries.back().target.get();
}

void RenderTargetPool::Release(RenderTarget* target) {
    for (auto& e : entries) {
        // A pointer the pool does not hold, null included, matches no entry and is ignored.
        if (e.target.get() == target) {
            e.inUse = false;
            return;
        }
    }
}

void RenderTargetPool::EndFrame(int frames) {
    for (auto& e : entries) {
        if (!e.inUse) {
            ++e.idleFrames;
        }
    }
    std::erase_if(entries, [&](const Entry& e) {
        // With `frames` at 120, an idle target goes on the 121st call. One that is no longer valid
        // goes even while in use, so pointers from Get should not be kept past this call.
        return (!e.inUse && e.idleFrames > frames) || !e.target->Valid();
    });
}

std::size_t RenderTargetPool::InUse() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.inUse; }));
}

}  // namespace engine

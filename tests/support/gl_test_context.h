// A hidden SDL window with an OpenGL compatibility context, current for the
// lifetime of the object, for tests that need real GL (Mesa under Xvfb).
// Tests derive from TGLTest, which skips them when no display is available.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/gl_extensions.h"

class TGLTestContext {
public:
    TGLTestContext(int width, int height);
    ~TGLTestContext();
    TGLTestContext(const TGLTestContext&) = delete;
    TGLTestContext& operator=(const TGLTestContext&) = delete;

    bool Ok() const { return ok_; }
    // Why the context could not be made.
    const std::string& Error() const { return error_; }
    // Entry points through SDL; no WGL on this platform.
    const IGLProcLoader& Loader() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
    bool ok_ = false;
    std::string error_;
};

class TGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 66;  // not a multiple of four on purpose
    static constexpr int kHeight = 40;

    void SetUp() override {
        context_ = std::make_unique<TGLTestContext>(kWidth, kHeight);
        if (!context_->Ok()) GTEST_SKIP() << "no GL context: " << context_->Error();
        extensions_.Detect(context_->Loader());
    }
    void TearDown() override { context_.reset(); }

    std::unique_ptr<TGLTestContext> context_;
    TGLExtensions extensions_;
};

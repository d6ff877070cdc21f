// The texture limit read from a Qt OpenGL context; needs an X server (run under Xvfb).
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

#include "raster/core/raster_levels.h"
#include "testing/test_support.h"

TEST(GlCapabilitiesTest, ReadsTheLimitOfACurrentQtContext) {
    vqtest::KeepMesaOnThisThread();
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create()) << "no OpenGL context on this display";
    ASSERT_TRUE(context.makeCurrent(&surface));
    GLint size = 0;
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(GlCapabilities::MaxTextureSize(), size > 0 ? size : GlCapabilities::kDefaultMaxTextureSize);
    context.doneCurrent();
    EXPECT_EQ(GlCapabilities::MaxTextureSize(), GlCapabilities::kDefaultMaxTextureSize);
}

/*
 * Loads documents into a PdfView and checks page layout, drawing and the refusal of bad files. The
 * documents are written to a temporary folder, loaded into a view of 320 by 480 and laid out
 * before page frames are read. How many drawn pages the view keeps is read after it has been
 * rendered to an image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/core/FileUtils.h"
#include "platform/ui/browsing/PdfView.h"
#include "platform/ui/view/Renderer.h"
#include "tests/support/TestDocuments.h"

namespace {

class PdfViewTest : public ::testing::Test {
  protected:
    std::string file(const std::string& name) {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    std::shared_ptr<ui::PdfView> show(const std::string& path) {
        auto view = ui::View::create<ui::PdfView>(ui::Rect(0, 0, 320, 480));
        std::string error;
        // A fatal assertion only works in a function that returns void, so a failed load is
        // reported here and the view is returned all the same.
        EXPECT_TRUE(view->load(path, &error)) << error;
        view->layoutIfNeeded();
        return view;
    }

    // The folder and its files are deleted with the fixture, and each test gets a fixture of its
    // own, so file names cannot clash between tests.
    QTemporaryDir folder;
};

TEST_F(PdfViewTest, PagesStandOneUnderAnotherAtTheViewsWidth) {
    const std::string path = file("期中考试安排.pdf");
    ASSERT_TRUE(testsupport::writePdf(path, {"第一页", "第二页", "第三页"}, "期中考试安排"));
    auto view = show(path);
    ASSERT_EQ(view->pageCount(), 3);
    EXPECT_EQ(view->documentTitle(), "期中考试安排");
    const ui::Rect first = view->pageFrame(0);
    EXPECT_EQ(first.x(), ui::PdfView::kMargin);
    EXPECT_EQ(first.width(), 320 - 2 * ui::PdfView::kMargin);
    // An A4 page measures 595 by 842 points, a ratio of about 1.415.
    EXPECT_NEAR(first.height() / first.width(), 842.0 / 595.0, 0.01) << "A4 keeps its shape";
    EXPECT_DOUBLE_EQ(view->pageFrame(1).y(), first.maxY() + ui::PdfView::kMargin);
    EXPECT_DOUBLE_EQ(view->contentSize().height, view->pageFrame(2).maxY() + ui::PdfView::kMargin);
}

TEST_F(PdfViewTest, OnlyPagesInSightAreDrawn) {
    const std::string path = file("notice.pdf");
    ASSERT_TRUE(testsupport::writePdf(path, {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"}));
    auto view = show(path);
    // Drawn at scale 2, the picture has two pixels to a point, so the sample at x 160 is read at
    // pixel 320, and its y is doubled too.
    const QImage shown = ui::Renderer::renderToImage(*view, view->bounds().size, 2);
    // The first page's coloured band is on the picture.
    const QColor band = shown.pixelColor(160 * 2, static_cast<int>((ui::PdfView::kMargin + 40) * 2));
    EXPECT_LT(band.red(), 120);
    EXPECT_GT(band.blue(), 200);
    EXPECT_LE(view->keptPages(), 2) << "a screenful, not the ten pages";

    // Pages count from 0, so this jumps to the ninth page, far from those already drawn.
    view->setContentOffset({0, view->pageFrame(8).y()});
    ui::Renderer::renderToImage(*view, view->bounds().size, 2);
    EXPECT_LE(view->keptPages(), 6) << "older pages are let go";
}

TEST_F(PdfViewTest, WhatIsNotAReadablePdfIsRefusedWithTheReason) {
    const std::string fake = file("fake.pdf");
    // The name ends in .pdf, so the refusal has to come from the content.
    ASSERT_TRUE(core::files::writeAtomically(fake, "this is not a PDF"));
    auto view = ui::View::create<ui::PdfView>(ui::Rect(0, 0, 320, 480));
    std::string error;
    EXPECT_FALSE(view->load(fake, &error));
    EXPECT_NE(error.find("not a readable PDF"), std::string::npos) << error;
    EXPECT_FALSE(view->load(file("missing.pdf"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_EQ(view->pageCount(), 0);
}

}  // namespace

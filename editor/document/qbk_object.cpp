/*
 * Supplies the do-nothing defaults that page object kinds inherit, and the link fields they can
 * carry. Defaults that take an invalid rectangle set it to empty, so a caller does not repaint
 * from a stale value.
 */
#include "qbk_object.h"

namespace editor {

std::int16_t LinkFields::Get(QString& url, std::int16_t& page) const {
    // The outputs are written just for their own kind. With kLinkNone both keep what the caller
    // passed in, so the answered kind decides which may be read.
    if (linkKind == kLinkPage) page = linkPage;
    if (linkKind == kLinkExternal) url = linkUrl;
    return linkKind;
}

void LinkFields::Clear() {
    linkKind = kLinkNone;
    linkPage = 0;
    linkUrl.clear();
}

void CQBKObject::Draw(QPainter&, const QRect&, DrawHost&) {}
std::int16_t CQBKObject::RotateTo(int, int, QPoint, QRect& invalidRect) {
    invalidRect = QRect();
    return 0;
}
bool CQBKObject::HitTest(QPoint) const { return false; }
QRect CQBKObject::MoveBy(QPoint) { return QRect(); }
bool CQBKObject::ResizeBy(int, QPoint, QRect& invalidRect) {
    invalidRect = QRect();
    return false;
}
int CQBKObject::HitRotateZone(QPoint) const { return 0; }
int CQBKObject::HitCornerHandle(QPoint) const { return 0; }
void CQBKObject::UpdateGeometry() {}
QRect CQBKObject::GetBounds() const { return QRect(); }
void CQBKObject::DrawSelection(QPainter&) const {}
void CQBKObject::ReleaseWindow() {}
std::int16_t CQBKObject::GetLink(QString&, std::int16_t&) const { return kLinkNone; }
std::int16_t CQBKObject::GetLinkKind() const { return kLinkNone; }
void CQBKObject::ClearLink() {}

}  // namespace editor

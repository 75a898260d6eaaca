/*
 * BTextView: a box of editable, selectable text with a caret, word
 * wrapping, keyboard and mouse selection and the clipboard commands.
 */
#ifndef TEXT_VIEW_H
#define TEXT_VIEW_H

#include <View.h>

class BClipboard;
class BFont;
struct text_run_array;


class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect,
		uint32 resizingMode, uint32 flags);
	BTextView(BRect frame, const char* name, BRect textRect,
		const BFont* initialFont, const rgb_color* initialColor,
		uint32 resizingMode, uint32 flags);
	virtual ~BTextView() override;

	virtual void AttachedToWindow() override;
	virtual void DetachedFromWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint where) override;
	virtual void MouseUp(BPoint where) override;
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage) override;
	virtual void KeyDown(const char* bytes, int32 numBytes) override;
	virtual void FrameResized(float width, float height) override;
	virtual void MakeFocus(bool focus = true) override;
	virtual void WindowActivated(bool active) override;
	virtual void MessageReceived(BMessage* message) override;

	// Replace the whole text (copied); the selection becomes a caret at the
	// start.
	void SetText(const char* text);
	void SetText(const char* text, int32 length);
	// Insert at the selection, replacing nothing; the caret follows.
	void Insert(const char* text);
	void Insert(const char* text, int32 length);
	void Insert(int32 offset, const char* text, int32 length);
	// Delete the selection, or the bytes from start up to end.
	void Delete();
	void Delete(int32 start, int32 end);

	// Points into the view; valid until the next change of the text.
	const char* Text() const;
	int32 TextLength() const;
	void GetText(int32 offset, int32 length, char* buffer) const;
	// 0 for an offset outside the text.
	uchar ByteAt(int32 offset) const;

	int32 CountLines() const;
	int32 CurrentLine() const;
	int32 LineAt(int32 offset) const;
	int32 LineAt(BPoint point) const;
	BPoint PointAt(int32 offset, float* height = NULL) const;
	int32 OffsetAt(BPoint point) const;
	int32 OffsetAt(int32 line) const;
	// Sum of the widths of the line's characters.
	float LineWidth(int32 lineNumber = 0) const;
	float LineHeight(int32 lineNumber = 0) const;
	// Height of lines startLine to endLine; both are clamped to the lines
	// that exist.
	float TextHeight(int32 startLine, int32 endLine) const;

	virtual void Cut(BClipboard* clipboard);
	virtual void Copy(BClipboard* clipboard);
	virtual void Paste(BClipboard* clipboard);
	void Clear();
	virtual bool AcceptsPaste(BClipboard* clipboard);

	virtual void Select(int32 startOffset, int32 endOffset);
	void SelectAll();
	// Byte offsets; start == end is a caret.
	void GetSelection(int32* startOffset, int32* endOffset) const;

	// The area the text is laid out in; its bottom is ignored and the text
	// is wrapped again.
	void SetTextRect(BRect rect);
	BRect TextRect() const;

	void SetFontAndColor(
		const BFont* font, uint32 mode = 0xff, const rgb_color* color = NULL);

	// Not editable: the text can still be selected and copied.
	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	// Not selectable: no selection and no caret.
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	// Without wrapping, lines end only at newlines.
	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const;
	void SetAlignment(alignment flag);
	alignment Alignment() const;
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;
	void DisallowChar(uint32 character);
	void AllowChar(uint32 character);
	void SetAutoindent(bool state);
	bool DoesAutoindent() const;

	void ScrollToOffset(int32 offset);
	void ScrollToSelection();

	virtual void GetPreferredSize(float* width, float* height) override;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual bool SetAccessibleText(const char* text) override;

protected:
	// Every change of the text passes through these two.
	virtual void InsertText(const char* text, int32 length, int32 offset,
		const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

private:
	struct Data;

	void Init(BRect textRect, const BFont* initialFont,
		const rgb_color* initialColor);
	void Relayout();
	void InvalidateText();
	void MoveCaret(int32 offset, bool extend);
	void ReplaceSelection(const char* text, int32 length, bool byUser);
	void UpdateTextInput();
	int32 PreviousCharacter(int32 offset) const;
	int32 NextCharacter(int32 offset) const;
	void SelectWordAt(int32 offset);

	Data* data;
};

#endif // TEXT_VIEW_H

/*
 * An application for the messaging tests to reach from another process.
 * It answers:
 *   'ping' with 'pong', the "text" it was sent, "notes", the number of
 *          'note' messages that reached it before, and "remote", whether
 *          the ping says it came from another process;
 *   'slow' not before a 'free' arrives (then with 'late');
 *   'mute' never (the message is dropped unanswered);
 * and quits on B_QUIT_REQUESTED, or after 60 s.
 */
#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>

namespace {

const char* kSignature = "application/x-vnd.kestrane-remote-peer";


class PeerApp : public BApplication {
public:
	PeerApp()
		: BApplication(kSignature)
	{
	}

	~PeerApp() override
	{
		delete safety;
		delete waiting;
	}

	void
	ReadyToRun() override
	{
		BMessage quit(B_QUIT_REQUESTED);
		safety = new BMessageRunner(BMessenger(this), &quit, 60000000, 1);
	}

	void
	MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'ping':
			{
				BMessage pong('pong');
				pong.AddString("text", message->FindString("text"));
				pong.AddInt32("notes", notes);
				pong.AddBool("remote", message->IsSourceRemote());
				message->SendReply(&pong);
				break;
			}
			case 'note':
				notes++;
				break;
			case 'slow':
				// Answered when 'free' comes.
				delete waiting;
				waiting = DetachCurrentMessage();
				break;
			case 'free':
				if (waiting != NULL) {
					BMessage late('late');
					waiting->SendReply(&late);
					delete waiting;
					waiting = NULL;
				}
				break;
			case 'mute':
				break;
			default:
				BApplication::MessageReceived(message);
		}
	}

private:
	int32 notes = 0;
	BMessage* waiting = NULL;
	BMessageRunner* safety = NULL;
};

} // namespace


int
main()
{
	PeerApp app;
	app.Run();
	return 0;
}

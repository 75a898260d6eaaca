/*
 * Messengers to an application in another process: finding it by its
 * signature, sending to it, its replies and the timeouts.
 */
#include <Messenger.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <AppDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

extern char** environ;

namespace {

const char* kPeerSignature = "application/x-vnd.kestrane-remote-peer";


class RemoteMessengerTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		char* argv[] = {(char*)KS_REMOTE_PEER_APP, NULL};
		ASSERT_EQ(
			posix_spawn(&peer, KS_REMOTE_PEER_APP, NULL, NULL, argv, environ),
			0);
		// It is there once a messenger finds it.
		ASSERT_TRUE(kstest::WaitFor(
			[this] {
				status_t status = B_ERROR;
				messenger = BMessenger(kPeerSignature, -1, &status);
				return status == B_OK;
			},
			std::chrono::seconds(30)));
	}

	void
	TearDown() override
	{
		if (peer <= 0)
			return;
		messenger.SendMessage(B_QUIT_REQUESTED);
		int status = 0;
		bool ended = kstest::WaitFor(
			[&] { return waitpid(peer, &status, WNOHANG) == peer; },
			std::chrono::seconds(20));
		if (!ended) {
			kill(peer, SIGKILL);
			waitpid(peer, &status, 0);
		}
		EXPECT_TRUE(ended) << "the peer did not quit";
	}

	kstest::TempDir runtime{"runtime"};
	kstest::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
	pid_t peer = -1;
	BMessenger messenger;
};

} // namespace


TEST_F(RemoteMessengerTest, FindsTheApplicationAndGetsItsReplies)
{
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	EXPECT_EQ(messenger.Team(), peer);
	EXPECT_TRUE(messenger == BMessenger(kPeerSignature, peer));

	// Messages that nobody waits for arrive in order, before what follows.
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(messenger.SendMessage('note'), B_OK);
	BMessage ping('ping');
	ping.AddString("text", "across");
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(&ping, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'pong');
	EXPECT_TRUE(reply.IsReply());
	EXPECT_STREQ(reply.FindString("text"), "across");
	EXPECT_EQ(reply.FindInt32("notes"), 3);
	EXPECT_TRUE(reply.FindBool("remote"));

	// Unanswered, the sender hears B_NO_REPLY.
	ASSERT_EQ(messenger.SendMessage('mute', &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);

	status_t status = B_OK;
	BMessenger wrongTeam(kPeerSignature, peer + 100000, &status);
	EXPECT_EQ(status, B_BAD_TEAM_ID);
	EXPECT_FALSE(wrongTeam.IsValid());
	BMessenger nobody("application/x-vnd.kestrane-nobody", -1, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_FALSE(nobody.IsValid());
}


TEST_F(RemoteMessengerTest, ReplyTimeoutsAndLateAnswers)
{
	BMessage slow('slow');
	BMessage reply;
	EXPECT_EQ(messenger.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT, 20000),
		B_TIMED_OUT);
	// The peer is not stuck on the abandoned wait: it answers the next.
	BMessage ping('ping');
	ASSERT_EQ(messenger.SendMessage(&ping, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'pong');

	// Another thread frees the slow one while the sender waits.
	std::thread freer([this] {
		snooze(20000);
		messenger.SendMessage('free');
	});
	// Another sender is not held up by one that waits: the 'free' gets
	// through while the 'slow' is unanswered.
	BMessage again('slow');
	EXPECT_EQ(messenger.SendMessage(&again, &reply), B_OK);
	freer.join();
	EXPECT_EQ(reply.what, (uint32)'late');
}


TEST_F(RemoteMessengerTest, AGoneApplicationIsABadPort)
{
	messenger.SendMessage(B_QUIT_REQUESTED);
	int status = 0;
	ASSERT_TRUE(
		kstest::WaitFor([&] { return waitpid(peer, &status, WNOHANG) == peer; },
			std::chrono::seconds(20)));
	peer = -1;
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('note'), B_BAD_PORT_ID);
	BMessage reply;
	EXPECT_EQ(messenger.SendMessage('ping', &reply), B_BAD_PORT_ID);
}

// The sync page (HTML 218) with the program's own side behind it: an account set up earlier is
// described and can be turned off, keeping every entry; a setup asks for what it lacks before
// going to the network, and a server that cannot be reached is told in words. (Setting up against
// a real server is the end-to-end sync tests' part.)

suite({
    page: 'tavelo://app/HTML/218',
    size: [355, 490],
    sql: [
        "insert into parameter(name,parameter1,parameter2) values('syncUrl','https://dav.example.org/','')," +
        "('syncUser','mei','')," +
        "('syncCalendar','/mei/home/','')," +
        "('syncCalendarName','家里','')," +
        "('syncJournals','0','')",
    ],
});

const text = (doc, id) => doc.getElementById(id).textContent;
const shown = (doc, id) => doc.getElementById(id).offsetHeight > 0;

test('an account set up earlier is described, with its ledger kept here when the calendar takes no journals',
    async ({ doc, until, ok, eq, screenshot }) => {
        await until(() => text(doc, 'syAccount'), 5000, 'the state');
        ok(text(doc, 'syAccount').includes('与 https://dav.example.org/ 上的日历“家里”同步（用户 mei）。'), text(doc, 'syAccount'));
        ok(text(doc, 'syAccount').includes('记账只留在本机'));
        ok(shown(doc, 'syNowButton') && shown(doc, 'syOffButton'), 'sync now and off are offered');
        eq(text(doc, 'sySetupHead'), '更改设置');
        eq(doc.getElementById('syUrl').value, 'https://dav.example.org/');
        await screenshot('account');
    });

test('turning sync off says the entries stay, and it stays off on the next visit',
    async ({ doc, click, until, ok, goto }) => {
        await click(doc.getElementById('syOffButton'));
        await until(() => text(doc, 'syAccount').includes('同步未开启'), 5000, 'sync off');
        ok(text(doc, 'syMessage').includes('本机的记录都保留'));
        ok(!shown(doc, 'syNowButton'), 'nothing to sync now');
        await goto('tavelo://app/HTML/218');
        await until(() => text(doc, 'syAccount'), 5000, 'the state again');
        ok(text(doc, 'syAccount').includes('同步未开启'));
    });

test('a setup without a password asks for it before going to the network',
    async ({ doc, click, until, ok, requests }) => {
        await until(() => text(doc, 'syAccount'), 5000, 'the state');
        doc.getElementById('syUrl').value = 'https://dav.example.org/';
        doc.getElementById('syUser').value = 'mei';
        await click(doc.getElementById('syFindButton'));
        ok(text(doc, 'syMessage').includes('请填写服务器地址、用户名和密码'));
        ok(!requests().some((r) => r[0] === 'sync' && r[1] === 'find'), 'nothing was sent');
    });

test('a server that cannot be reached is told in words, and the form is usable again',
    async ({ doc, click, until, ok, eq, screenshot }) => {
        // Nothing listens on port 9 of this machine.
        doc.getElementById('syUrl').value = 'http://127.0.0.1:9/dav/';
        doc.getElementById('syUser').value = 'mei';
        doc.getElementById('syPassword').value = 'secret <b>';
        await click(doc.getElementById('syFindButton'));
        await until(() => text(doc, 'syMessage').includes('无法连接服务器'), 10000, 'the failure: ' + text(doc, 'syMessage'));
        eq(doc.getElementById('syMessage').className, 'syFailed');
        eq(doc.getElementById('syBody').className, '');
        ok(!shown(doc, 'syCertificate') && !shown(doc, 'syCalendars'));
        await screenshot('unreachable');
    });
